#pragma once

#include "toolkit/ansicodepage.h"

#include <QString>
#include <QStringList>

namespace skin {

// The installed family a record's name stands for. The record keeps only the first 20 bytes
// of a name in its code page, so a longer name, or one with characters the code page lacks
// (stored as "?"), comes back as something no family is called. A family equal to the name
// (without regard to case) is the name itself; otherwise the family whose own record field
// reads the same, the shortest where several do (the first of those in `families` on a tie).
// A name that no family matches comes back unchanged.
QString familyForRecordName(const QString& recordName, const QStringList& families,
    const toolkit::AnsiCodePage& codePage = toolkit::AnsiCodePage::system());

} // namespace skin
