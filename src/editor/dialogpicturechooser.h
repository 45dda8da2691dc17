#pragma once

#include "editor/picturechooser.h"

namespace editor {

// The toolkit's own file dialog (in the program's language), or the system's where the
// toolkit has none (the Windows build), showing the pictures the face reads. It opens in the
// folder of the last choice, at first in the user's pictures folder.
class DialogPictureChooser final : public PictureChooser {
public:
    std::optional<QString> choosePicture(QWidget* parent) override;

private:
    QString m_folder;
};

// The dialog's filter: the formats the face's picture loader reads, by their usual endings.
extern const QString kPictureFilter;

} // namespace editor
