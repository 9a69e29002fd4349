#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// One screen the main window opens: who it is, how it is made, and where the menu and the
// toolbar offer it. Adding a screen is its own files plus one row of ScreenTable().
struct TScreenEntry {
    QString screenClass;               // "TClientView": one open screen per class
    std::function<QWidget*()> factory; // empty while the screen is not built: stays disabled
    const char* menu;                  // object name of the main menu that lists it
    const char* menuItem;              // object name of its menu item
    QString menuText;
    bool separatorBefore = false; // a line above its menu item
    const char* button = nullptr; // object name of its toolbar button, and of its icon
    QString hint;                 // the button's hint
    int toolbarGroup = 0;         // buttons stand by group, a line between groups
};

// The screens in the order of their menus.
const std::vector<TScreenEntry>& ScreenTable();
