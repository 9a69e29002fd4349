#pragma once

#include <QIcon>
#include <QString>

// The pictures of the toolbar buttons, drawn at run time so that the program needs no image
// files. buttonName is the button's object name ("customerBtn" …); unknown names give an
// empty icon.
QIcon ToolbarIcon(const QString& buttonName);
