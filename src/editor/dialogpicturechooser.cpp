#include "editor/dialogpicturechooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace editor {

const QString kPictureFilter = QStringLiteral("Рисунки (*.bmp *.png *.jpg *.jpeg *.gif *.ico)");

std::optional<QString> DialogPictureChooser::choosePicture(QWidget* parent)
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QFileInfo(m_folder).isDir())
        m_folder = QDir::homePath();
    QFileDialog dialog(parent, QStringLiteral("Рисунок фона"), m_folder, kPictureFilter);
    // The system's own dialog would speak the system's language, and Wine's is not Windows'.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = QDir::toNativeSeparators(dialog.selectedFiles().first());
    m_folder = QFileInfo(path).absolutePath();
    return path;
}

} // namespace editor
