#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace editor {

// Reads the text of entry `row` of a list.
using EntryText = std::function<QString(int row)>;

// The row at which `name` goes into a list of `count` entries sorted alphabetically without
// regard to case: after every entry that is not greater than it, so equal names keep the order
// they came in.
int caseInsensitiveInsertRow(int count, const EntryText& entryText, const QString& name);

// The first row whose text equals `name` without regard to case, or -1.
int findIgnoringCase(int count, const EntryText& entryText, const QString& name);

// The family a font database name stands for: "Nimbus Sans [URW ]" is "Nimbus Sans".
QString familyName(const QString& databaseName);

// Each family of `databaseNames` once, by its family name, in the order of first appearance;
// empty names are left out.
QStringList distinctFamilies(const QStringList& databaseNames);

// The screen's fonts as a user chooses among them: distinctFamilies of the font database.
QStringList screenFontFamilies();

} // namespace editor
