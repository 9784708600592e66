#pragma once
// "View Parameters": the current device's parameters, one row each, in one of
// three views: all, changed from their presets, or compared with a parameter
// file. Every 2 s the value cells, colours and tool tips are brought up to
// date in place. A header click sorts by that column's text, a double click
// edits the parameter. The comparison read last outlives the window. One
// window. Places are in twips (15 to a pixel).

#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QMdiArea;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

struct CompareRecord
{
    qint32 Value = 0;
    qint32 Attributes = 0;
    bool Undefined = false;
};

class FormViewParameters : public QWidget
{
    Q_OBJECT
public:
    enum Column { ColTag = 0, ColDescription, ColPreset, ColValue, ColFile, ColType };

    // The print command, which the Print button runs (the main window fills it in).
    static void SetPrintCommand(std::function<void()> command);

    // Opens with view `formArgument` (0 all, 1 changed) when not yet open.
    explicit FormViewParameters(int formArgument, QWidget *parent = nullptr);
    ~FormViewParameters() override;

    static FormViewParameters *Loaded();
    // Shows the one window (made with the view when needed) and brings it forward.
    static FormViewParameters *Show(QMdiArea *area, int formArgument);

    // The comparison read last; they live as long as the program.
    static const QVector<CompareRecord> &CompareValues();
    static bool CompareFileLoaded();
    // Forgets the comparison (tests).
    static void ResetCompare();

    QTreeWidget *ListView1() const { return m_list; }
    QRadioButton *OptionView(int index) const { return m_options[size_t(index)]; }
    QCheckBox *CheckHideLinkedDestinations() const { return m_checkHide; }
    QCheckBox *CheckShowOnlyDifferences() const { return m_checkDifferences; }
    QPushButton *CommandFile() const { return m_commandFile; }
    QPushButton *CommandPrint() const { return m_commandPrint; }
    QPushButton *CommandClose() const { return m_commandClose; }
    QLabel *LabelTotal() const { return m_labelTotal; }
    QTimer *TimerUpdate() const { return m_timer; }
    // A row's key ("Key7" for parameter 7).
    static QString ItemKey(const QTreeWidgetItem *item);
    // The index of the selected option button (0, 1, else 2).
    int SelectedView() const;

    void OptionView_Click(int index);
    void TimerUpdate_Timer();
    void RefreshList();
    void ListView1_ItemClick(QTreeWidgetItem *item);
    void ListView1_DblClick();
    // Columns count from 1 ("Tag").
    void ListView1_ColumnClick(int column);
    void CommandFile_Click();
    // Reads a parameter file's values for the comparison; true when the whole
    // file was read (then it replaces the comparison).
    bool ReadCompareFile(const QString &path);
    void ShowHelp();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ListAllParameters();
    void ListChangedParameters();
    void ListFileComparison();
    void AddParameterRow(int n, bool withFile);
    void Rebuilt();
    void Layout();

    QTreeWidget *m_list = nullptr;
    QWidget *m_picture1 = nullptr;
    std::array<QRadioButton *, 3> m_options{};
    QCheckBox *m_checkHide = nullptr;
    QCheckBox *m_checkDifferences = nullptr;
    QPushButton *m_commandFile = nullptr;
    QPushButton *m_commandPrint = nullptr;
    QPushButton *m_commandClose = nullptr;
    QLabel *m_labelTotal = nullptr;
    QTimer *m_timer = nullptr;
    QTreeWidgetItem *m_clickedItem = nullptr;
    bool m_sorted = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
