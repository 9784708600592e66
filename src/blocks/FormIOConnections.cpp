/*
 * Lists the function recorded for each I/O point 0 to 20 in the IOListing table of the factory
 * database. Open brings an existing window forward or creates one, as a subwindow when an area is
 * given. The constructor builds the list and buttons, then runs Load guarded and registers the
 * form. Load chooses the file with ListingPath and keeps the first row read for each point. It
 * lists the points in number order and reports any failure in a message.
 */
#include "FormIOConnections.h"
#include "AppError.h"
#include "BlockWindow.h"
#include "Global.h"
#include "GlobalFactoryDatabase.h"
#include "HelpKey.h"
#include "MDIFormFunctions.h"
#include "MessageHost.h"
#include "PathFunctions.h"
#include "ScopedConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <array>

namespace {
// Sizes the per-point arrays in Load; rows with other point numbers are dropped.
constexpr int kPointCount = 21; // I/O points 0..20
const QString kCaption = QStringLiteral("Input-Output Connections");
} // namespace

QString FormIOConnections::ListingPath()
{
    // The builder writes a copy in the user's folder when the program folder
    // is read-only; read that one when it exists, and never make one just to read.
    const QString writable = Global::WritableFile(Global::FactoryDatabaseName());
    if (QFileInfo::exists(writable))
        return writable;
    return Global::ProgramFile(Global::FactoryDatabaseName());
}

FormIOConnections *FormIOConnections::Open(QMdiArea *area)
{
    const int found = MDIFormFunctions::FindFormByCaption(kCaption);
    // An existing window is reused only for a positive index whose form is of this class.
    if (auto *open = qobject_cast<FormIOConnections *>(MDIFormFunctions::FormAt(found)); found > 0 && open) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget())) {
            if (QMdiArea *a = sub->mdiArea())
                a->setActiveSubWindow(sub);
        }
        open->setFocus();
        return open;
    }
    // Created without a parent; WA_DeleteOnClose deletes it when it closes.
    auto *form = new FormIOConnections;
    if (area) {
        QMdiSubWindow *sub = MDIFormFunctions::AddChild(area, form);
        sub->resize(Twips::Px(QSize(8925, 4260)));
        sub->move(Twips::Px(60), Twips::Px(360));
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        form->resize(Twips::Px(QSize(8925, 4260)));
        form->show();
    }
    form->setFocus();
    return form;
}

FormIOConnections::FormIOConnections(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    HelpKey::Install(this, QStringLiteral("html\\Input Output Listing.htm"));
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Input/Output Connection"), QStringLiteral("Function")});
    m_list->header()->resizeSection(0, Twips::Px(4000));
    m_list->header()->resizeSection(1, Twips::Px(4000));
    m_list->setGeometry(Twips::Px(QRect(0, 0, 8775, 3375)));

    // No printing is offered for the listing; the button promises nothing.
    m_commandPrint = new QPushButton(QStringLiteral("&Print"), this);
    m_commandPrint->setEnabled(false);
    m_commandPrint->setGeometry(Twips::Px(QRect(6000, 3720, 1335, 375)));
    m_commandClose = new QPushButton(QStringLiteral("Close"), this);
    m_commandClose->setDefault(true);
    m_commandClose->setGeometry(Twips::Px(QRect(7440, 3720, 1335, 375)));
    connect(m_commandClose, &QPushButton::clicked, this, [this] { close(); });

    setMinimumSize(Twips::Px(QSize(7000, 2000)));
    // A failure while loading is caught by RunGuarded, so the form is still shown and registered.
    Global::RunGuarded([this] { Load(); });
    MDIFormFunctions::RegisterForm(this);
}

void FormIOConnections::AddToListView(const QString &point, const QString &function)
{
    Global::RunGuarded([&] {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, point);
        item->setText(1, function);
    });
}

void FormIOConnections::Load()
{
    const QString path = ListingPath();
    // A missing file gives a message and an empty list; no connection is made.
    if (!QFileInfo(path).isFile()) {
        Global::ShowMessage(QStringLiteral("The I/O listing cannot be shown: the database %1 was not found.")
                                .arg(PathFunctions::Unbreakable(QDir::toNativeSeparators(path))),
                            MessageStyle::Exclamation, QString());
        return;
    }
    ScopedConnection connection(path, true);
    QSqlDatabase db = connection.Database();
    QString failure;
    {
        if (!db.open()) {
            failure = db.lastError().text();
        } else if (!db.tables().contains(QStringLiteral("IOListing"))) {
            failure = QStringLiteral("it has no table IOListing");
        } else {
            // Fields by position: point number, point text, function.
            QSqlQuery query(db);
            query.setForwardOnly(true);
            // Columns are read by position, since SELECT * names none. The rowid order makes
            // "first" the earliest stored row of a point.
            if (!query.exec(QStringLiteral("SELECT * FROM \"IOListing\" ORDER BY rowid"))) {
                failure = query.lastError().text();
            } else {
                std::array<bool, kPointCount> seen{};
                std::array<QPair<QString, QString>, kPointCount> first;
                // A row whose first field is not an integer, is outside 0 to 20 or repeats a point
                // already seen is skipped. With two rows for point 3, only the earlier one is
                // listed.
                while (query.next()) {
                    bool ok = false;
                    const int point = query.value(0).toInt(&ok);
                    if (!ok || point < 0 || point >= kPointCount || seen[size_t(point)])
                        continue;
                    seen[size_t(point)] = true;
                    first[size_t(point)] = {query.value(1).toString(), query.value(2).toString()};
                }
                // Added in point order whatever the table order; points with no row are left out.
                for (int i = 0; i < kPointCount; ++i)
                    if (seen[size_t(i)])
                        AddToListView(first[size_t(i)].first, first[size_t(i)].second);
            }
        }
        db.close();
    }
    if (!failure.isEmpty())
        Global::ShowMessage(QStringLiteral("The I/O listing cannot be read from %1: %2")
                                .arg(PathFunctions::Unbreakable(QDir::toNativeSeparators(path)), failure),
                            MessageStyle::Exclamation, QString());
}

// The list takes the width less 240 twips and the height less 1000 twips. The buttons keep fixed
// offsets from the bottom-right corner. At a height of 1000 twips or less, only the list's width
// changes.
void FormIOConnections::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    const int h = height();
    const int w = width();
    const int px1000 = Twips::Px(1000);
    if (h > px1000)
        m_list->resize(w - Twips::Px(240), h - px1000);
    else
        m_list->resize(w - Twips::Px(240), m_list->height());
    m_commandClose->move(w - Twips::Px(1440), h - Twips::Px(480));
    m_commandPrint->move(w - Twips::Px(2880), h - Twips::Px(480));
}

void FormIOConnections::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter closes the window, like the default Close button; other keys go to QWidget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
