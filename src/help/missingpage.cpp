#include "help/missingpage.h"

namespace help {

QString missingPageNote(const QString& path, bool isStartPage)
{
    const QString heading = isStartPage ? QStringLiteral("Справка не установлена")
                                        : QStringLiteral("Страница справки не найдена");
    const QString advice = isStartPage
        ? QStringLiteral("Страницы справки должны лежать в папке Help рядом с программой.")
        : QStringLiteral("Вернитесь кнопкой «Назад» или откройте начальную страницу кнопкой с домиком.");
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>"
                          "<h2>%1</h2><p>Нет файла: %2</p><p>%3</p></body></html>")
        .arg(heading, path.toHtmlEscaped(), advice);
}

} // namespace help
