#pragma once

#include <QString>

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

} // namespace editor
