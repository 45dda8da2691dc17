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

// The artwork, made once per process and shared by every opening of the editor.
const EditorArtwork& editorArtwork();

} // namespace editor
