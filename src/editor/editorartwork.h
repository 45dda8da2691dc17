#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace editor {

// The style editor's own icon, cursor and pictures.
struct EditorArtwork {
    QIcon windowIcon;      // 16 x 16 and 32 x 32
    QCursor redArrow;      // the arrows' and the buttons' cursor, its hot spot at the tip
    QImage upArrow;
    QImage downArrow;
    QPixmap cancelButton;
    QPixmap applyButton;
    QPixmap okButton;
};

// The artwork of the set for a screen of this scale (1, 1.5 or 2 times the pixels of 96 dpi,
// toolkit::artworkScale), each set made once per process and shared by every opening of the
// editor. The window icon is the same in every set.
const EditorArtwork& editorArtwork(double screenScale);

} // namespace editor
