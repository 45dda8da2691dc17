#pragma once

#include <QString>

// Qt warns once for each client message another program sends a window of ours that Qt does
// not handle: any program can send thousands a second and fill the standard error with them.
namespace app {

// Whether the n-th (from 1) warning of that kind is written: the first few, then the 10th,
// 100th, 1000th and so on, each of those with the count.
bool writesForeignMessageWarning(qint64 n);

// Installs a message handler that writes such warnings by that rule and passes every other
// message on to the handler before it.
void limitForeignMessageWarnings();

} // namespace app
