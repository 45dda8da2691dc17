/*
 * Gives a test a scratch application folder in which to write, read and look for files by relative
 * path, deleted together with the object.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A temporary application directory with a Data folder.
class TestAppDir {
public:
    TestAppDir() { QDir(m_dir.path()).mkpath(QStringLiteral("Data")); }

    QString path() const { return QDir::toNativeSeparators(m_dir.path()); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        QFile out(file(relative));
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    }

    QByteArray read(const QString& relative) const
    {
        QFile in(file(relative));
        // A file that cannot be opened reads as empty, just like an empty one; exists() tells a
        // missing one apart.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    bool exists(const QString& relative) const { return QFile::exists(file(relative)); }

private:
    QTemporaryDir m_dir;
};
