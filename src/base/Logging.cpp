/*
 * Builds one spdlog logger with two sinks, stderr and a dated file, and installs it as the default
 * logger that the LOG macros write to. Each sink gets its own pattern from one helper, which also
 * registers the flag that prints the level name. The macros use spdlog's own default logger until
 * the setup has run, so it belongs before the first record that must reach the file.
 */
#include "base/Logging.h"

#include <QDateTime>
#include <QDir>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <memory>

namespace logging {
namespace {

// spdlog names levels in lower case and says "warning" as "warn"; operators and
// support read the upper-case names DEBUG INFO WARNING ERROR CRITICAL.
class UpperLevelName : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg &msg, const std::tm &,
                spdlog::memory_buf_t &dest) override
    {
        const char *name = "INFO";
        switch (msg.level) {
        case spdlog::level::trace:
        case spdlog::level::debug: name = "DEBUG"; break;
        case spdlog::level::info: name = "INFO"; break;
        case spdlog::level::warn: name = "WARNING"; break;
        case spdlog::level::err: name = "ERROR"; break;
        case spdlog::level::critical: name = "CRITICAL"; break;
        default: break;
        }
        dest.append(name, name + std::char_traits<char>::length(name));
    }
    // The pattern formatter copies its flags through this when it is cloned itself; the flag has
    // no state, so a new object is equivalent.
    std::unique_ptr<custom_flag_formatter> clone() const override
    {
        return std::make_unique<UpperLevelName>();
    }
};

std::unique_ptr<spdlog::formatter> formatterFor(const std::string &pattern)
{
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    // The flag has to be registered before set_pattern(), which compiles the pattern and looks up
    // "*" at that moment.
    formatter->add_flag<UpperLevelName>('*').set_pattern(pattern);
    return formatter;
}

} // namespace

QString errorLogFileName(const QString &utcDate)
{
    return utcDate + QStringLiteral(" Quillontrabeck.error");
}

bool setupLogging(const QString &directory)
{
    auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    console->set_level(spdlog::level::err);
    console->set_formatter(formatterFor("%Y-%m-%d %H:%M:%S,%e | %*: %v"));

    std::vector<spdlog::sink_ptr> sinks{console};
    const QString fileName = QDir(directory).filePath(
        errorLogFileName(QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate)));
    bool fileInUse = false;
    std::string fileProblem;
    try {
        // The false means "do not truncate": a second start on the same UTC day appends to the
        // file. The constructor throws when the file cannot be opened.
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(fileName.toStdString(), false);
        file->set_level(spdlog::level::info);
        file->set_formatter(formatterFor("%Y-%m-%d %H:%M:%S,%e | %* | %#: %v"));
        sinks.push_back(file);
        fileInUse = true;
    } catch (const spdlog::spdlog_ex &error) {
        fileProblem = error.what();
    }

    auto logger = std::make_shared<spdlog::logger>("Quillontrabeck", sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::info);
    // Every record that passes the logger's level is flushed at once, so the last lines before a
    // crash are not left in a buffer.
    logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(logger);
    // This has to wait until the new logger is installed, because LOG_ERROR goes through the
    // default logger. ERROR also passes the console sink's level.
    if (!fileInUse)
        LOG_ERROR("Error log file {} cannot be written, logging to the console only: {}", fileName,
                  fileProblem);
    return fileInUse;
}

} // namespace logging
