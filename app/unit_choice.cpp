/*
 * Decides which unit folder to open and reads it. The program's own folder wins when it holds a
 * description; when it holds files of the built-in lumbral unit, the empty name stands for that
 * unit; otherwise the installed units are gathered, and a chooser dialog is shown when there are
 * two or more. open() then turns the name into a unit, reporting a unit that cannot be read in a
 * box and listing every other problem, from reading and from unit_check, as text lines.
 */
#include "app/unit_choice.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/unit_check.h"
#include "unit/description.h"

namespace unit_choice {

bool holdsDescription(const QString& folder) {
    return QFileInfo(QDir(folder).filePath(unit::DescriptionFile)).isFile();
}

bool holdsFilesOf(const QString& folder, const unit::Unit& unit) {
    const QStringList files = unit.files();
    for (const QString& name : files)
        if (!unit::findUnitFile(folder, name).path.isEmpty()) return true;
    return false;
}

// Installed units are the subfolders holding a description under each data location's
// InstalledFolder, by name within each root; a folder reached twice, through a link or two roots,
// keeps only its first path.
QStringList installedUnits() {
    QStringList units;
    QSet<QString> seen;
    const QStringList roots = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, InstalledFolder, QStandardPaths::LocateDirectory);
    for (const QString& root : roots) {
        const QFileInfoList folders =
            QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& folder : folders) {
            const QString path = folder.absoluteFilePath();
            const QString real = folder.canonicalFilePath();
            if (!holdsDescription(path) || seen.contains(real)) continue;
            seen.insert(real);
            units << path;
        }
    }
    return units;
}

QString unitToOpen(const QString& programDir, bool* quit) {
    if (holdsDescription(programDir)) return programDir;
    if (holdsFilesOf(programDir, unit::lumbral())) return {};
    const QStringList installed = installedUnits();
    // No installed unit gives an empty name and so the built-in unit as well; a single one opens
    // without asking.
    if (installed.size() <= 1) return installed.value(0);
    QList<Entry> entries;
    for (const QString& folder : installed) {
        const unit::ReadUnit read = unit::readUnitFolder(folder);
        // A folder whose description cannot be read is still listed, under its folder name.
        entries.append({folder, read.unit ? read.unit->windowCaption : QDir(folder).dirName()});
    }
    UnitChooser chooser(entries);
    if (chooser.exec() != QDialog::Accepted) {
        *quit = true;
        return {};
    }
    return chooser.chosenFolder();
}

std::optional<Opened> open(const QString& folder, Platform& platform) {
    // The built-in unit opens with no problems and without checking.
    if (folder.isEmpty()) return Opened{unit::lumbral(), {}};
    const unit::ReadUnit read = unit::readUnitFolder(folder);
    QStringList problems;
    for (const unit::Problem& problem : read.problems) problems << unit::describe(problem);
    // An unreadable unit is reported with all its problems, one per line, and nothing is opened.
    if (!read.unit) {
        platform.showMessage(nullptr, MessageIcon::Warning, QStringLiteral("Quelmorin"),
                             QStringLiteral("Non se pode abrir a unidade do cartafol «%1»:\n\n%2")
                                 .arg(QDir::toNativeSeparators(folder), problems.join(u'\n')));
        return std::nullopt;
    }
    Opened opened{*read.unit, problems};
    // A unit that names no folder of its own gets the one it was read from.
    if (opened.unit.folder.isEmpty()) opened.unit.folder = folder;
    // Reading problems come first, then those of the check.
    for (const unit::Problem& problem : unit_check::check(opened.unit, folder))
        opened.problems << unit::describe(problem);
    return opened;
}

}  // namespace unit_choice

UnitChooser::UnitChooser(const QList<unit_choice::Entry>& units, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Quelmorin: escolle a unidade"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Neste ordenador hai varias unidades. Escolle a que queres abrir:"), this));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("unidades"));
    m_list->setHeaderLabels({QStringLiteral("Unidade"), QStringLiteral("Cartafol")});
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    for (const unit_choice::Entry& entry : units) {
        auto* item =
            new QTreeWidgetItem(m_list, {entry.title, QDir::toNativeSeparators(entry.folder)});
        // The plain path is kept in the item's data because the second column shows it with native
        // separators.
        item->setData(0, Qt::UserRole, entry.folder);
    }
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The first unit is preselected so that Abrir works at once; with no units there is no current
    // item.
    m_list->setCurrentItem(m_list->topLevelItem(0));
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* open = buttons->addButton(QStringLiteral("Abrir"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Saír"), QDialogButtonBox::RejectRole);
    open->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating a row accepts the dialog just as Abrir does.
    connect(m_list, &QTreeWidget::itemActivated, this, &QDialog::accept);
    m_list->setFocus();
    // At least 640 pixels wide, so that long folder paths show.
    resize(qMax(sizeHint().width(), 640), sizeHint().height());
}

QString UnitChooser::chosenFolder() const {
    const QTreeWidgetItem* item = m_list->currentItem();
    // Empty when no row is current.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}
