#include "editor/fontlistorder.h"

namespace editor {

int caseInsensitiveInsertRow(int count, const EntryText& entryText, const QString& name)
{
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (QString::compare(entryText(middle), name, Qt::CaseInsensitive) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int findIgnoringCase(int count, const EntryText& entryText, const QString& name)
{
    for (int row = 0; row < count; ++row) {
        if (QString::compare(entryText(row), name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

} // namespace editor
