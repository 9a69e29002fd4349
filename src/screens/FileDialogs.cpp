/*
 * Routes every file question and typed-path question through a replaceable handler, and shows a
 * real Qt dialog when no handler is installed. Each handler lives in a function-local static
 * std::function that starts empty. The Set functions swap in a replacement with std::exchange and
 * return the previous handler, so a caller can restore it. The fallback file dialogs share
 * askFile, which also installs a proxy model that rewrites the size and date columns into the
 * program's own formats.
 */
#include "FileDialogs.h"

#include "base/UserLocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <utility>

namespace {

// QFileSystemModel's columns
constexpr int kSizeColumn = 1;
constexpr int kModifiedColumn = 3;

// Only the display text of a QFileSystemModel source is rewritten; every other role, column or
// source model passes through unchanged. Folders keep the source's size text, since only files get
// a formatted size.
class UserFormatFiles : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        // The proxy's index must be mapped back to the source before the file model can be asked
        // about the file it stands for.
        const QModelIndex file = mapToSource(index);
        if (index.column() == kSizeColumn && !files->isDir(file))
            return UserLocale().formattedDataSize(files->size(file), 1);
        if (index.column() == kModifiedColumn)
            return files->lastModified(file).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        return QIdentityProxyModel::data(index, role);
    }
};

QString askFile(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                QFileDialog::AcceptMode mode, QFileDialog::Options options = {}) {
    QFileDialog dialog(parent, caption, path, filter);
    dialog.setAcceptMode(mode);
    // Opening accepts only a file that already exists; saving accepts any name, new or existing.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setOptions(options);
    ListFilesInUserFormats(dialog);
    // A cancelled dialog, or one accepted with nothing selected, yields an empty text, the same
    // answer a handler gives when the user gives up.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

TSaveFileHandler& saveHandler() {
    // Starts empty, so the real dialogs are shown until a handler is installed.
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

void ListFilesInUserFormats(QFileDialog& dialog) {
    // The proxy is parented to the dialog, so it is deleted along with it.
    dialog.setProxyModel(new UserFormatFiles(&dialog));
}

TSaveFileHandler SetSaveFileHandler(TSaveFileHandler replacement) {
    // Returns the handler installed before, or an empty one if there was none, so it can be put
    // back afterwards.
    return std::exchange(saveHandler(), std::move(replacement));
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                        const QString& filter) {
    if (saveHandler())
        return saveHandler()(parent, caption, proposedPath, filter);
    return askFile(parent, caption, proposedPath, filter, QFileDialog::AcceptSave);
}

QString AskNewFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                       const QString& filter) {
    if (saveHandler())
        return saveHandler()(parent, caption, proposedPath, filter);
    // Same as AskSaveFileName, except that the dialog does not ask for confirmation before
    // overwriting.
    return askFile(parent, caption, proposedPath, filter, QFileDialog::AcceptSave,
                   QFileDialog::DontConfirmOverwrite);
}

TOpenFileHandler SetOpenFileHandler(TOpenFileHandler replacement) {
    return std::exchange(openHandler(), std::move(replacement));
}

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter) {
    if (openHandler())
        return openHandler()(parent, caption, folder, filter);
    return askFile(parent, caption, folder, filter, QFileDialog::AcceptOpen);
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
    // The dialog is 560 pixels wide so a long path fits, and its height stays at the dialog's own
    // preferred height.
    dialog.resize(560, dialog.sizeHint().height());
    // Cancelling gives an empty text, and an accepted path loses its surrounding spaces.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue().trimmed() : QString();
}
