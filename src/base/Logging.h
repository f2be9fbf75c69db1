#pragma once

#include <QString>
#include <spdlog/spdlog.h>
#include <fmt/format.h>

#include <string>

// Lets QString go straight into log messages: LOG_INFO("Save directory {}", folder).
template <>
struct fmt::formatter<QString> : fmt::formatter<std::string> {
    template <typename FormatContext>
    auto format(const QString &text, FormatContext &ctx) const
    {
        return fmt::formatter<std::string>::format(text.toStdString(), ctx);
    }
};

// The macros carry the source line into the record; the error-log file shows it.
#define LOG_DEBUG(...) SPDLOG_LOGGER_DEBUG(spdlog::default_logger_raw(), __VA_ARGS__)
#define LOG_INFO(...) SPDLOG_LOGGER_INFO(spdlog::default_logger_raw(), __VA_ARGS__)
#define LOG_WARNING(...) SPDLOG_LOGGER_WARN(spdlog::default_logger_raw(), __VA_ARGS__)
#define LOG_ERROR(...) SPDLOG_LOGGER_ERROR(spdlog::default_logger_raw(), __VA_ARGS__)
#define LOG_CRITICAL(...) SPDLOG_LOGGER_CRITICAL(spdlog::default_logger_raw(), __VA_ARGS__)

namespace logging {

// "2023-05-01 Quillontrabeck.error": one file per UTC start day.
QString errorLogFileName(const QString &utcDate);

// Sets up the program-wide logger: INFO and above, the console from ERROR on,
// the daily error-log file in `directory`. A file that cannot be opened leaves
// console logging working; the result tells whether the file is in use.
bool setupLogging(const QString &directory);

} // namespace logging
