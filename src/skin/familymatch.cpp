#include "skin/familymatch.h"

#include "skin/skinfont.h"

namespace skin {

namespace {

// The name as a record read back from the file gives it.
QString asStored(const QString& family, const toolkit::AnsiCodePage& codePage)
{
    SkinFont record;
    record.setName(family);
    return decodeRecord(encodeRecord(record, codePage), codePage).trimmedName();
}

} // namespace

QString familyForRecordName(const QString& recordName, const QStringList& families, const toolkit::AnsiCodePage& codePage)
{
    if (recordName.isEmpty())
        return recordName;
    for (const QString& family : families) {
        if (QString::compare(family, recordName, Qt::CaseInsensitive) == 0)
            return family;
    }
    const QString stored = asStored(recordName, codePage);
    const QString* best = nullptr;
    for (const QString& family : families) {
        if (best != nullptr && family.size() >= best->size())
            continue;
        if (QString::compare(asStored(family, codePage), stored, Qt::CaseInsensitive) == 0)
            best = &family;
    }
    return best != nullptr ? *best : recordName;
}

} // namespace skin
