#include "help/missingpage.h"

namespace help {
namespace {

const QString kBackOrHome
    = QStringLiteral("Вернитесь кнопкой «Назад» или откройте начальную страницу кнопкой с домиком.");

QString note(const QString& heading, const QString& detail, const QString& advice)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>"
                          "<h2>%1</h2><p>%2</p><p>%3</p></body></html>")
        .arg(heading, detail, advice);
}

} // namespace

QString missingPageNote(const QString& path, bool isStartPage)
{
    const QString heading = isStartPage ? QStringLiteral("Справка не установлена")
                                        : QStringLiteral("Страница справки не найдена");
    const QString advice = isStartPage
        ? QStringLiteral("Страницы справки должны лежать в папке Help рядом с программой.")
        : kBackOrHome;
    return note(heading, QStringLiteral("Нет файла: %1").arg(path.toHtmlEscaped()), advice);
}

QString refusedPageNote(const QString& path, PageRefusal why)
{
    QString reason;
    switch (why) {
    case PageRefusal::OutsideHelp:
        reason = QStringLiteral("Справка показывает только файлы из своей папки Help.");
        break;
    case PageRefusal::TooLarge:
        reason = QStringLiteral("Файл больше 1 МБ.");
        break;
    case PageRefusal::TooDeep:
        reason = QStringLiteral("В странице слишком глубоко вложены элементы или таблицы.");
        break;
    case PageRefusal::TooComplex:
        reason = QStringLiteral("Страница слишком сложна: её показ надолго занял бы программу.");
        break;
    }
    return note(QStringLiteral("Страница не показана"),
        QStringLiteral("Файл: %1</p><p>%2").arg(path.toHtmlEscaped(), reason), kBackOrHome);
}

} // namespace help
