#pragma once

#include <QString>

#include <stdexcept>

namespace toolkit {

// The failures the program reports before it ends, with the error numbers the box shows.
enum class Failure {
    NoCodePage = 5, // no converter for the code page of the program's files
    FileNotFound = 53,
    DeviceIo = 57,
    DiskFull = 61,
    PermissionDenied = 70,
    FileAccess = 75,
    PathNotFound = 76,
    InvalidPicture = 481,
};

int failureNumber(Failure failure);
QString failureDescription(Failure failure);

class AppError final : public std::runtime_error {
public:
    AppError(Failure failure, QString path);

    Failure failure() const { return m_failure; }
    const QString& path() const { return m_path; }
    // "Ошибка 53: Файл не найден" and the file it concerns, on a line of its own.
    QString message() const;

private:
    Failure m_failure;
    QString m_path;
};

// Shows the error box (title "Часы") and ends the process with a non-zero status.
[[noreturn]] void reportAndExit(const AppError& error);

} // namespace toolkit
