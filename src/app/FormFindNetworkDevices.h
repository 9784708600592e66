#pragma once
// The device search window: searches an address range, or all of 1 to 255,
// for controllers that echo a diagnostic request, with the main port's
// settings or each of thirty settings in turn, and lists what answered.

#include <QDialog>

class NetworkDeviceSearch;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class FormFindNetworkDevices : public QDialog
{
    Q_OBJECT
public:
    explicit FormFindNetworkDevices(QWidget *parent = nullptr);
    ~FormFindNetworkDevices() override;

    void OptionRange_Click(int index);
    // The check when range box `index` loses the focus; true when the range was taken.
    bool TextRange_LostFocus(int index);
    void CommandStart_Click();
    void CommandStop_Click();
    void CommandClose_Click();
    void CommandHelp_Click();

    NetworkDeviceSearch &Search() { return *m_search; }

    // The main window's close: the loaded window, if any, closes as by its
    // Close button, ending a search still going at once.
    static void CloseForShutDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    // Twips to pixels of this window.
    int px(int twips) const;
    void buildControls();
    void onSearchStarted();
    void onSearchEnded();

    QGroupBox *FrameAddressRange;
    QRadioButton *OptionRange[2];
    QLineEdit *TextRange[2];
    QLabel *LabelTo;
    QCheckBox *CheckVaryCommSettings;
    QPushButton *CommandStart;
    QPushButton *CommandStop;
    QPushButton *CommandClose;
    QPushButton *CommandHelp;
    QLabel *LabelSearching;
    QLabel *LabelCommSettings;
    QLabel *LabelResults;
    QPlainTextEdit *TextResults;
    QLabel *LabelDevicesFound;

    NetworkDeviceSearch *m_search;
    bool InRangeCheck = false;
    bool m_closing = false;
};
