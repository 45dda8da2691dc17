#pragma once

#include <QString>
#include <QUrl>

namespace help {

enum class LinkAction {
    ShowInView,    // a page of the help: a file inside its folder
    OpenOutside,   // http, https and mailto: the user's browser or mail program
    Refuse,        // anything else: nothing is opened or run
};

// Where a followed link goes. target is the link already resolved against the page it is on;
// helpFolder is the absolute path of the help's folder. A file counts as inside the folder by
// its cleaned path; where links on disk lead is checked when the file is read.
LinkAction linkAction(const QUrl& target, const QString& helpFolder);

// Whether a local path lies inside folder (both absolute, either separator).
bool isInsideFolder(const QString& path, const QString& folder);

} // namespace help
