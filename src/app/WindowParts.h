#pragma once

class ContestClock;
class EditPanel;
class EntryPanel;
class JobPool;
class KeyboardFilter;
class LogSession;
class QMainWindow;
class QSettings;
class ViewControl;
namespace Ui {
class MainWindow;
}

// What the window hands to the controls that wire one feature (radio, CW,
// submission): the form, the session and the panels they connect to. The
// window owns all of it and outlives every control.
struct WindowParts {
    QMainWindow &window;
    Ui::MainWindow &ui;
    QSettings &settings;
    LogSession &session;
    JobPool &jobs;
    ContestClock &clock;
    EntryPanel &entry;
    EditPanel &edit;
    KeyboardFilter &keys;
    ViewControl &view;
};
