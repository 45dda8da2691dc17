# Qt's Russian texts as the Windows build carries them: only the contexts of what the program
# shows, out of qtbase_ru.qm's 125 (tools/windows/trim_qt_translation.py). The context menus of
# its text fields, help page and scroll bars with their shortcuts' key names, the colour
# dialog, the message boxes and the standard buttons, the layout direction, the names of font
# styles, and the errors of files, pictures and the task timer's process.
set(TRAYFACE_QT_TRANSLATION_CONTEXTS
    QLineEdit QWidgetTextControl QAbstractSpinBox QScrollBar QShortcut QUnicodeControlCharacterMenu
    QColorDialog QMessageBox QDialogButtonBox QPlatformTheme QDialog QWidget QWhatsThisAction
    QGuiApplication QApplication QCoreApplication QFontDatabase
    QFile QFileDevice QIODevice QSaveFile QImageReader QProcess)

# Writes the trimmed copy of source to destination at build time.
function(trayface_trim_qt_translation source destination)
    find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)
    set(script ${PROJECT_SOURCE_DIR}/tools/windows/trim_qt_translation.py)
    add_custom_command(OUTPUT ${destination}
        COMMAND Python3::Interpreter ${script} ${source} ${destination} ${TRAYFACE_QT_TRANSLATION_CONTEXTS}
        DEPENDS ${script} ${source}
        COMMENT "Qt's Russian texts of what the program shows")
endfunction()
