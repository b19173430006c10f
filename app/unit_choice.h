#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/platform.h"
#include "unit/unit.h"

class QTreeWidget;

// Which unit the program opens when it is not told: the one in its own folder, else one of
// those installed for the user or the whole machine, else its own.
namespace unit_choice {

// Where installed units live, below each of the data folders (XDG_DATA_HOME, XDG_DATA_DIRS).
inline const QString InstalledFolder = QStringLiteral("quelmorin/unidades");

// Whether `folder` holds a unit's description.
bool holdsDescription(const QString& folder);

// Whether `folder` holds any of `unit`'s files: the built-in unit's portable folder.
bool holdsFilesOf(const QString& folder, const unit::Unit& unit);

// The folders of the installed units, each a folder with a description below one of the
// data folders, the user's first; one folder reached twice counts once.
QStringList installedUnits();

struct Entry {
    QString folder;
    QString title;  // the unit's window caption; the folder's name when it cannot be read
};

// The folder of the unit to open when none is given: the program's own when it holds a
// description, none (the built-in unit) when it holds the built-in unit's files, else the
// one installed unit, or the one the user picks among several. `quit` is set when the user
// leaves the choice.
QString unitToOpen(const QString& programDir, bool* quit);

struct Opened {
    unit::Unit unit;
    QStringList problems;  // for the window to list, one a line
};

// The unit in `folder` read and checked; the built-in unit when `folder` is empty. When the
// description cannot give a whole window, the problems go in a box of their own, over no
// window, and there is none.
std::optional<Opened> open(const QString& folder, Platform& platform);

}  // namespace unit_choice

// Asks which of several units to open: Enter or a double click opens the one chosen,
// Escape or "Saír" leaves.
class UnitChooser : public QDialog {
    Q_OBJECT
public:
    explicit UnitChooser(const QList<unit_choice::Entry>& units, QWidget* parent = nullptr);
    // The folder of the unit chosen, once accepted.
    QString chosenFolder() const;

private:
    QTreeWidget* m_list = nullptr;
};
