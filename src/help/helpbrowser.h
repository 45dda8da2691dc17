#pragma once

#include <QString>

namespace help {

// The three browser operations the help window uses, kept apart from the view that performs
// them so that the exact path handed over can be observed.
class HelpBrowser {
public:
    virtual ~HelpBrowser() = default;

    // Opens a local file, given as a plain path, as a new entry of the history.
    virtual void Navigate(const QString& path) = 0;
    // Step through the history; with no page in that direction they do nothing.
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
};

} // namespace help
