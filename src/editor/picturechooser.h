#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace editor {

// The modal choice of a picture file for the face's background, replaceable in tests.
class PictureChooser {
public:
    virtual ~PictureChooser() = default;

    // Shows the choice over parent and returns once it is closed: the chosen file's path,
    // nothing when the user cancelled.
    virtual std::optional<QString> choosePicture(QWidget* parent) = 0;
};

} // namespace editor
