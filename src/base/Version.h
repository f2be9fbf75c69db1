#pragma once

// The program version: window title, first log record, about box, update check.
inline constexpr const char *QuillontrabeckVersion = "1.12";
