#include "FileDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <utility>

namespace {
TSaveFileHandler& saveHandler() {
    static TSaveFileHandler installed;
    return installed;
}
TOpenFileHandler& openHandler() {
    static TOpenFileHandler installed;
    return installed;
}
TTypedPathHandler& typedPathHandler() {
    static TTypedPathHandler installed;
    return installed;
}
} // namespace

TSaveFileHandler SetSaveFileHandler(TSaveFileHandler replacement) {
    return std::exchange(saveHandler(), std::move(replacement));
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                        const QString& filter) {
    if (saveHandler())
        return saveHandler()(parent, caption, proposedPath, filter);
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter);
}

QString AskNewFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                       const QString& filter) {
    if (saveHandler())
        return saveHandler()(parent, caption, proposedPath, filter);
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

TOpenFileHandler SetOpenFileHandler(TOpenFileHandler replacement) {
    return std::exchange(openHandler(), std::move(replacement));
}

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter) {
    if (openHandler())
        return openHandler()(parent, caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

TTypedPathHandler SetTypedPathHandler(TTypedPathHandler replacement) {
    return std::exchange(typedPathHandler(), std::move(replacement));
}

QString AskTypedPath(QWidget* parent, const QString& caption, const QString& label,
                     const QString& proposedPath) {
    if (typedPathHandler())
        return typedPathHandler()(parent, caption, label, proposedPath);
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(proposedPath);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    dialog.resize(560, dialog.sizeHint().height());
    return dialog.exec() == QDialog::Accepted ? dialog.textValue().trimmed() : QString();
}
