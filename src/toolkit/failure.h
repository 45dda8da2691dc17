#pragma once

#include <QString>

#include <stdexcept>

namespace toolkit {

// The failures the program reports before it ends, with the error numbers the box shows.
enum class Failure {
    NoCodePage = 5, // no converter for the code page of the program's files
    OutOfMemory = 7,
    FileNotFound = 53,
    DeviceIo = 57,
    DiskFull = 61,
    PermissionDenied = 70,
    BadRecordLength = 59, // a record file longer than the program keeps
    FileAccess = 75,
    PathNotFound = 76,
    InvalidPicture = 481,
};

int failureNumber(Failure failure);
QString failureDescription(Failure failure);

class AppError final : public std::runtime_error {
public:
    // The detail, when there is one, says what in the file was at fault.
    AppError(Failure failure, QString path, QString detail = {});

    Failure failure() const { return m_failure; }
    const QString& path() const { return m_path; }
    const QString& detail() const { return m_detail; }
    // "Ошибка 53: Файл не найден", the file it concerns and the detail, each on a line of its own.
    QString message() const;

private:
    Failure m_failure;
    QString m_path;
    QString m_detail;
};

// Shows the error box (title "Часы") and ends the process with a non-zero status.
[[noreturn]] void reportAndExit(const AppError& error);

} // namespace toolkit
