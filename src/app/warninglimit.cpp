#include "app/warninglimit.h"

#include <QtGlobal>

namespace app {
namespace {

constexpr qint64 kFirstWritten = 5;

QtMessageHandler g_previous = nullptr;
qint64 g_foreignMessages = 0;

bool isForeignMessageWarning(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg && message.contains(QLatin1String("Unhandled client message"));
}

void limitingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (isForeignMessageWarning(type, message)) {
        const qint64 n = ++g_foreignMessages;
        if (!writesForeignMessageWarning(n))
            return;
        if (n > kFirstWritten) {
            if (g_previous != nullptr)
                g_previous(type, context, message + QStringLiteral(" (%1 such messages so far)").arg(n));
            return;
        }
    }
    if (g_previous != nullptr)
        g_previous(type, context, message);
}

} // namespace

bool writesForeignMessageWarning(qint64 n)
{
    if (n <= kFirstWritten)
        return true;
    while (n % 10 == 0)
        n /= 10;
    return n == 1;
}

void limitForeignMessageWarnings()
{
    static const bool installed = [] {
        g_previous = qInstallMessageHandler(limitingHandler);
        return true;
    }();
    (void)installed;
}

} // namespace app
