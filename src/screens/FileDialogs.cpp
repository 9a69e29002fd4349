#include "FileDialogs.h"

#include <QFileDialog>

namespace {
TSaveFileHandler& handler() {
    static TSaveFileHandler installed;
    return installed;
}
} // namespace

TSaveFileHandler SetSaveFileHandler(TSaveFileHandler replacement) {
    TSaveFileHandler previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                        const QString& filter) {
    if (handler())
        return handler()(parent, caption, proposedPath, filter);
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter);
}
