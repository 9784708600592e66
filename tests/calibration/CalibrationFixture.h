#pragma once
// Parameter sets wired for each application (and for none), and a bare
// assistant on a member table: the machinery's own controls only, opened
// directly as the calibrator items will open the real ones.

#include "../blocks/BlockFixture.h"
#include "AssistantMembers.h"
#include "CalibrationAssistant.h"

#include <QMap>
#include <QPointer>

namespace CalibrationFixture {

// Factory values of the connection parameters and the check parameter that
// make a device look built for an application.
using Wiring = QMap<int, int>;

// Turret winder: feedback (360) on Analog Input 2, line speed (190) on
// Frequency Input 1, the rolls' enables and runs on Digital Inputs 1 to 4.
inline Wiring TurretWiring()
{
    return {{19, 371}, {20, 372}, {21, 465}, {22, 466}, {40, 360}, {67, 190}, {101, 249}, {102, 250}};
}
// CTCW: stall (267) on Digital Input 3, loadcell (478) on Analog Input 1,
// line speed (190) on Analog Input 2, winder speed (383) on Frequency Input 2,
// diameter (198) on Analog Input 3, torque reference (277) on Analog Output 2.
inline Wiring CtcwWiring()
{
    return {{19, 265}, {20, 266}, {21, 267}, {39, 478}, {40, 190}, {68, 383}, {41, 198}, {102, 277}, {90, 132}};
}
// Brake letoff: stall (522) on Digital Input 1, loadcell (478) on Analog
// Input 2, line speed (190) on Analog Input 1, letoff encoder (504) on
// Frequency Input 2, diameter (198) on Analog Input 4, relay 535.
inline Wiring BrakeWiring()
{
    return {{19, 522}, {20, 523}, {21, 524}, {22, 525}, {40, 478},
            {39, 190}, {68, 504}, {42, 198}, {90, 535}, {101, 277}};
}

// A current device whose factory values carry the wiring.
inline ClassQXPID *Device(const Wiring &wiring)
{
    return BlockFixture::CurrentDevice([&](QVector<FactoryRow> &rows) {
        for (auto it = wiring.begin(); it != wiring.end(); ++it)
            rows[it.key()].value = it.value();
    });
}

// The machinery alone on a member table.
class BareAssistant : public CalibrationAssistant
{
public:
    explicit BareAssistant(const Assistant::AssistantDesign &design, ClassArvexQXDevices *devices = nullptr)
        : CalibrationAssistant(design, nullptr, devices)
    {
        Open();
    }
    std::function<bool(int)> validate;
    std::function<int()> diameterMethod;
    QStringList closes;

protected:
    bool ValidateStep(int tab) override { return validate ? validate(tab) : true; }
    int ShowDiameterMethod() override { return diameterMethod ? diameterMethod() : 0; }
    void BeforeClose() override { closes << QStringLiteral("close"); }
};

// Answers the online prompt with No (then OK) so an opening offline asks nothing more.
inline void AnswerPromptNo()
{
    ScriptedMessages::Instance().Answer(MessageStyle::No);
    ScriptedMessages::Instance().Answer(MessageStyle::Ok);
}

// An open assistant; it deletes itself when closed, else at the end of the test.
struct Opened
{
    QPointer<BareAssistant> w;
    explicit Opened(BareAssistant *window) : w(window) {}
    Opened(Opened &&) = default;
    ~Opened() { delete w.data(); }
    BareAssistant *operator->() const { return w.data(); }
    BareAssistant *get() const { return w.data(); }
    BareAssistant &operator*() const { return *w; }
};

inline Opened Open(const Assistant::AssistantDesign &design)
{
    AnswerPromptNo();
    return Opened(new BareAssistant(design));
}

// Records what the assistants ask of the main window.
struct RecordedCommands
{
    int toggles = 0;
    QList<bool> makePerm;
    QStringList topics;
    std::function<void()> onToggle;

    RecordedCommands()
    {
        CalibrationAssistant::MainCommands c;
        c.toggleComStatus = [this] {
            ++toggles;
            if (onToggle)
                onToggle();
            return 0;
        };
        c.makeParamsPerm = [this](bool skip, std::function<void(bool)> done) {
            makePerm.append(skip);
            done(true);
        };
        c.showHelpTopic = [this](QWidget *, const QString &topic) { topics.append(topic); };
        CalibrationAssistant::SetMainCommands(c);
    }
    ~RecordedCommands() { CalibrationAssistant::SetMainCommands({}); }
};

} // namespace CalibrationFixture
