#pragma once
// "Firmware Update": the window of the program's firmware loader. It holds
// the programming settings, starts the loader's commands and the update's
// macros from its menus and buttons, and shows the loader's counts, status
// texts and settings; the loader's messages and progress window are the
// update's own, so they show whether this window is open or not. It exists
// once; the loader outlives it.

#include "FirmwareLoader.h"
#include "FirmwareUpdate.h"
#include "FormProgress.h"
#include "ProgramEndWindow.h"

#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;

class FormFirmware : public QWidget, public ProgramEndWindow
{
    Q_OBJECT
public:
    explicit FormFirmware(FirmwareUpdate &update, QWidget *parent = nullptr);
    ~FormFirmware() override;

    // Shows the program's communication settings dialog (the main window fills it in).
    static inline std::function<void(QWidget *)> communicationsDialog;

    // "Load New Firmware": the window over the update's loader, shown and
    // focused; made when none is loaded.
    static FormFirmware *Open(QMdiArea *area, FirmwareUpdate &update);
    // The loaded window, shown or not; made hidden in the area when none is loaded.
    static FormFirmware *Load(QMdiArea *area, FirmwareUpdate &update);
    static FormFirmware *Loaded();
    // Closes the window (and its child frame in the area).
    void Unload();

    FirmwareUpdate &Update() { return m_update; }
    FirmwareLoader &Loader() { return m_loader; }

    // --- window
    void ApplyCommSettings();
    // Checks the programming settings and hands them to the loader for the next page command.
    bool ValidateEntries();
    void UpdateTotalPages();
    void mnuFileLoad_Click();
    void mnuFileSaveAs_Click();
    void mnuCommandsRead_Click();
    void mnuCommandsVerify_Click();
    void mnuCommandsWrite_Click();
    void mnuCommandsEraseBuffer_Click();
    void mnuCommandsClearBuffer_Click();
    void btnReadStatus_Click();
    void btnReadConfig_Click();
    void btnSendReset_Click();
    void btnWriteEntryCode_Click();
    void OptionAll_Click();
    void OptionPage_Click();

    // --- the update's macros, run from this window
    void PIDFirmLoadMacro();
    void CustomFirmLoadMacro();
    void mnuEraseByteZero_Click();
    void mnuClearByteZero_Click();

    // Controls, for the window's users and tests.
    QLineEdit *TextEECode() const { return m_textEECode; }
    QLineEdit *TextEESize() const { return m_textEESize; }
    QLineEdit *TextPageSize() const { return m_textPageSize; }
    QLineEdit *TextTotalPages() const { return m_textTotalPages; }
    QLineEdit *TextFromPage() const { return m_textFromPage; }
    QLineEdit *TextToPage() const { return m_textToPage; }
    QRadioButton *OptionAll() const { return m_optionAll; }
    QRadioButton *OptionPage() const { return m_optionPage; }
    QString StatusPanel(int panel) const;
    QAction *MenuAction(const QString &name) const;
    // The loader's progress window while it is loaded.
    FormProgress *Progress() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    // The program's end: work on the loader, whoever started it, is asked
    // about; stopped only once the end is decided.
    bool AskAtEnd() override;

private:
    // Runs a command of the window; a close asked for meanwhile waits until it returns.
    void Handle(const std::function<void()> &action);
    // Work on the loader: refused, and told, while anything else runs on it.
    std::function<void()> OnLoader(std::function<void()> work);
    // Work that talks to the controller: refused as well while the program's own connection holds the port.
    std::function<void()> OnLine(std::function<void()> work);
    void SetMenusEnabled(bool on);

    FirmwareUpdate &m_update;
    FirmwareLoader &m_loader;
    int m_handling = 0;
    bool m_closePending = false;
    QLineEdit *m_textEECode = nullptr;
    QLineEdit *m_textEESize = nullptr;
    QLineEdit *m_textPageSize = nullptr;
    QLineEdit *m_textTotalPages = nullptr;
    QLineEdit *m_textFromPage = nullptr;
    QLineEdit *m_textToPage = nullptr;
    QRadioButton *m_optionAll = nullptr;
    QRadioButton *m_optionPage = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_panels[3] = {nullptr, nullptr, nullptr};
    QList<QMenu *> m_menus;
    // Buttons that start a register command: off while a command runs.
    QList<QPushButton *> m_buttons;
};
