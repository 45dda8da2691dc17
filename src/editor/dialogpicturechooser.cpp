#include "editor/dialogpicturechooser.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#if QT_CONFIG(filedialog)
#include <QFileDialog>
#elif defined(_WIN32)
#include "platform/winsystem.h"
#else
#error "the picture choice needs Qt's file dialog"
#endif

namespace editor {

namespace {

const QString kTitle = QStringLiteral("Рисунок фона");
const QString kFilterName = QStringLiteral("Рисунки");
const QString kPatterns = QStringLiteral("*.bmp *.png *.jpg *.jpeg *.gif *.ico");

#if !QT_CONFIG(filedialog)
std::u16string_view utf16(const QString& text)
{
    return { reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()) };
}
#endif

} // namespace

const QString kPictureFilter = kFilterName + QStringLiteral(" (") + kPatterns + u')';

std::optional<QString> DialogPictureChooser::choosePicture(QWidget* parent)
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QFileInfo(m_folder).isDir())
        m_folder = QDir::homePath();
#if QT_CONFIG(filedialog)
    QFileDialog dialog(parent, kTitle, m_folder, kPictureFilter);
    // The system's own dialog would speak the system's language, not necessarily the program's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = QDir::toNativeSeparators(dialog.selectedFiles().first());
#else
    // The Windows build's Qt is made without its file dialog, which would add the folder view
    // and its models to the program: the system's own dialog serves.
    const QString patterns = QString(kPatterns).replace(u' ', u';');
    const QString folder = QDir::toNativeSeparators(m_folder);
    const std::optional<std::u16string> chosen = platform::win::chooseFileToOpen(
        parent != nullptr ? std::uintptr_t(parent->window()->winId()) : 0, utf16(kTitle), utf16(kFilterName),
        utf16(patterns), utf16(folder));
    if (!chosen)
        return std::nullopt;
    const QString path = QString::fromUtf16(chosen->data(), qsizetype(chosen->size()));
#endif
    m_folder = QFileInfo(path).absolutePath();
    return path;
}

} // namespace editor
