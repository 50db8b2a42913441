// Thirty days of use on the virtual clock: strict and normal days, automatic
// and manual rests, language switches and settings changes through the
// settings dialog, a relaxation picture chosen and then lost. Every cue and
// every prompt must come at the time that the rules of the rest cycle give for
// the user's actions, computed here by a model of its own; and a day of use
// must leave nothing behind: objects, widgets, timers, posted work, open files
// and memory stay flat from day to day.
//
// The run is random but reproducible: it prints its seed, and QV_SOAK_SEED
// runs it again with another (or the same) one.

// Clicks travel through the dialogs' windows as the platform delivers them.
#define QTEST_QPA_MOUSE_HANDLING
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QThreadPool>

#include "exercise/picture_dialog.h"
#include "exercise/picture_window.h"
#include "lang/language_dialog.h"
#include "media_testkit.h"
#include "program_fixture.h"
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"
#include "widgets/click_picture.h"
#include "widgets/hot_spot.h"

// Qt's hook table for tools that follow objects: entries 3 and 4 are called
// for every QObject constructed and destroyed, in any thread.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace qv::test {
namespace {

constexpr int64_t kSecond = 1000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
constexpr int kDays = 30;

// ---------------------------------------------------------------------------
// What is alive in the process.

std::atomic<int64_t> liveObjects{0};

void objectAdded(QObject*) {
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}
void objectRemoved(QObject*) {
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

enum HookIndex {
    kHookDataVersion = 0,
    kHookDataSize = 1,
    kQtVersion = 2,
    kAddQObject = 3,
    kRemoveQObject = 4
};

// Counts objects from its construction on; objects made before are not seen,
// so only differences between two samples mean anything.
class ObjectCounter {
  public:
    ObjectCounter() {
        usable_ = qtHookData[kHookDataVersion] >= 1 && qtHookData[kHookDataSize] > kRemoveQObject &&
                  qtHookData[kQtVersion] == QT_VERSION && qtHookData[kAddQObject] == 0 &&
                  qtHookData[kRemoveQObject] == 0;
        if (usable_) {
            qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&objectAdded);
            qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&objectRemoved);
        }
    }
    ~ObjectCounter() {
        if (usable_) {
            qtHookData[kAddQObject] = 0;
            qtHookData[kRemoveQObject] = 0;
        }
    }
    ObjectCounter(const ObjectCounter&) = delete;
    ObjectCounter& operator=(const ObjectCounter&) = delete;
    bool usable() const { return usable_; }

  private:
    bool usable_ = false;
};

int openFiles() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Resident memory once the allocator has handed back what it holds free: what
// it keeps for reuse comes and goes with the day's last steps, a leak stays.
int64_t residentKiB() {
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) / 1024 : 0;
}

struct Footprint {
    int64_t objects;
    int widgets;
    size_t timers;
    size_t posted;
    int files;
    int64_t rssKiB;
};

Footprint footprint(Program& p) {
    // What the program asked to delete later goes now, as the message loop
    // would have done long before.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Qt scales and converts large pictures on its own pool of threads, which
    // it lets go after half a minute idle on the wall clock: how many are left
    // at this moment depends on the machine's load, not on the program.
    QThreadPool::globalInstance()->waitForDone();
    return {liveObjects.load(),   static_cast<int>(QApplication::allWidgets().size()),
            p.clock.timerCount(), p.clock.postedCount(),
            openFiles(),          residentKiB()};
}

// ---------------------------------------------------------------------------
// The model: when the rest cycle sounds its cues and shows its prompt, from the
// user's actions and the rules of the cycle, kept apart from the program.

struct Choices {
    int32_t interval = 30;  // minutes, never 0 here
    std::array<int32_t, 8> seconds{30, 30, 30, 30, 30, 30, 30, 30};
    bool sound = false;
    bool strict = false;
    int32_t startMode = 0;  // 0 manual, 1 automatic
    int32_t pictureSize = 0;
    int32_t language = 1;
};

class Model {
  public:
    enum class Phase { Counting, Waiting, Prompt, Rest };

    // The program's own settings, and the work interval counted from `at`.
    Model(const Choices& c, int64_t at) : s(c), now_(at) { closeRest(at); }

    Choices s;
    Phase phase = Phase::Counting;
    int32_t exerciseIndex = 0;
    bool form1Up = false;

    // Each cue and prompt as "time what", in order.
    Lines expected;

    int64_t now() const { return now_; }
    // When the cycle timer or the picture window's timer acts next; -1 for never.
    int64_t nextEvent() const {
        int64_t next = timRunning() ? timDue_ : -1;
        if (form1Due_ && (next < 0 || *form1Due_ < next)) {
            next = *form1Due_;
        }
        return next;
    }
    // When the work interval (or the strict minute) ends next.
    int64_t due() const { return timDue_; }

    // Lets time pass up to `t`: everything due at `t` happens before the
    // user's action at `t`.
    void advanceTo(int64_t t) {
        for (int64_t next = nextEvent(); next >= 0 && next <= t; next = nextEvent()) {
            now_ = next;
            // Tim was armed before the picture window's timer: at one moment it goes first.
            if (timRunning() && timDue_ == next) {
                timTick(next);
            } else {
                form1Due_.reset();
                form1Up = false;
                closeRest(next);
            }
        }
        now_ = t;
    }

    // The user's actions.
    void trayStart() {
        // A rest that ended on the relaxation picture keeps the running count.
        if (exerciseIndex != 8) {
            armFirstExercise(false);
        }
        if (s.startMode == 0 && !s.sound) {
            setTim(0);
        }
        startRest();
    }
    void promptBegin() {
        exerciseIndex = 0;
        armFirstExercise(true);
        startRest();
    }
    void promptRefused() {
        cycleStep_ = 0;
        setTim(minutes(s.interval));
        phase = Phase::Counting;
    }
    void startClick() {
        if (s.startMode == 1 && exerciseIndex != 7) {
            return;
        }
        ++exerciseIndex;
        if (exerciseIndex == 8 && s.pictureSize != 1) {
            form1Up = true;
            if (s.startMode == 1) {
                // The rest of the eighth exercise, counted in whole seconds.
                const int64_t whole = (now_ - finalStepStartedAt_) / kSecond * kSecond;
                int64_t remaining = timInterval_ - whole;
                form1Due_ = now_ + (remaining <= 0 ? kSecond : remaining);
            }
        }
        if (cycleStep_ != 0 && s.startMode == 1) {
            --exerciseIndex;
        }
    }
    void closeClick() {
        form1Up = false;
        closeRest(now_);
    }
    void settingsOk(const Choices& c) {
        s = c;
        setTim(minutes(s.interval));
    }
    // Cancel keeps what the language and picture dialogs stored.
    void settingsCancel(int32_t language, int32_t pictureSize) {
        s.language = language;
        s.pictureSize = pictureSize;
        setTim(minutes(s.interval));
    }

  private:
    static int32_t minutes(int32_t m) { return m * static_cast<int32_t>(kMinute); }
    bool timRunning() const { return timInterval_ > 0; }
    // A window timer: the same interval changes nothing; another restarts it.
    void setTim(int32_t ms) {
        if (ms == timInterval_) {
            return;
        }
        timInterval_ = ms;
        timDue_ = now_ + ms;
    }
    void say(int64_t at, const std::string& what) {
        expected.push_back(std::to_string(at) + " " + what);
    }
    void armFirstExercise(bool cue) {
        if (s.startMode == 1 || s.sound) {
            setTim(s.seconds[0] * static_cast<int32_t>(kSecond));
            if (cue && s.sound) {
                say(now_, "cue: snext");
            }
        }
        if (s.startMode == 0 && !s.sound) {
            setTim(0);
        }
    }
    void startRest() {
        phase = Phase::Rest;
        cycleStep_ = 0;
        exerciseIndex = 0;
    }
    void closeRest(int64_t at) {
        now_ = at;
        cycleStep_ = 0;
        timInterval_ = 0;
        setTim(minutes(s.interval));
        phase = Phase::Counting;
    }
    void timTick(int64_t at) {
        timInterval_ = 0;  // the tick stops the timer; what it sets next restarts it
        switch (phase) {
            case Phase::Counting:
                if (s.sound) {
                    say(at, "cue: snotify");
                }
                if (s.strict) {
                    setTim(static_cast<int32_t>(kMinute));
                    phase = Phase::Waiting;
                } else {
                    setTim(minutes(s.interval));
                }
                return;
            case Phase::Waiting:
                say(at, std::string("prompt: ") +
                            (s.language == 0 ? "Береги глаза" : "Take care of your eyes"));
                phase = Phase::Prompt;
                return;
            case Phase::Prompt:
                return;
            case Phase::Rest:
                break;
        }
        if (s.startMode == 1 && exerciseIndex != 7) {
            ++exerciseIndex;
        }
        ++cycleStep_;
        if (cycleStep_ >= 1 && cycleStep_ <= 7) {
            setTim(s.seconds[static_cast<size_t>(cycleStep_)] * static_cast<int32_t>(kSecond));
            if (s.sound) {
                say(at, "cue: snext");
            }
            if (cycleStep_ == 7 && s.startMode == 1) {
                finalStepStartedAt_ = at;
            }
        } else if (cycleStep_ == 8 && s.startMode == 1) {
            closeRest(at);  // the picture window, if up, stays until its own timer
        }
    }

    int64_t now_;
    int32_t cycleStep_ = 0;
    int32_t timInterval_ = 0;
    int64_t timDue_ = 0;
    std::optional<int64_t> form1Due_;
    int64_t finalStepStartedAt_ = 0;
};

// ---------------------------------------------------------------------------
// The user, on the program and on the model at once.

struct DayPlan {
    Choices choices;
    bool cancel = false;  // the edits end with Cancel
    bool switchLanguage = false;
    enum class Picture { Keep, ChooseNewThenDelete, ChooseLost } picture = Picture::Keep;
    bool changePictureSize = false;
};

class User {
  public:
    User(Program& p, uint64_t seed) : p_(p), rng_(seed) {}

    Program& p_;
    std::mt19937_64 rng_;
    std::optional<Model> model;
    QString lostPicture;  // chosen once, deleted since
    int picturesChosen = 0;
    int errorBoxes = 0;

    int64_t uniform(int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(rng_);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    void advanceTo(int64_t t) {
        ASSERT_GE(t, p_.clock.elapsed());
        model->advanceTo(t);
        p_.clock.advance(t - p_.clock.elapsed());
    }
    // Lets the cycle run to its next event.
    void step() {
        const int64_t next = model->nextEvent();
        ASSERT_GE(next, 0);
        advanceTo(next);
    }

    TFm& fm() { return p_.fm(); }

    void trayStart() {
        model->trayStart();
        fm().pokaz->trigger();
        ASSERT_TRUE(fm().isVisible());
        QCoreApplication::processEvents();  // exposed and painted
    }
    void startButton() {
        auto* spot = static_cast<HotSpot*>(fm().control("St_big_k", "st_big_k_en"));
        spot->onMouseMove();
        spot->onMouseDown();
        model->startClick();
        spot->onClick();
    }
    void closeButton() {
        static_cast<HotSpot*>(fm().control("Label4", "close_k_en"))->onMouseMove();
        model->closeClick();
        static_cast<ClickPicture*>(fm().control("Image6", "close_en"))->onClick();
        ASSERT_FALSE(fm().isVisible());
    }
    void pictureWindowClick() {
        TForm1& window = p_.app->Form1();
        ASSERT_TRUE(window.isVisible());
        model->closeClick();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(40, 40), QPointF(54, 66),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &release);
        ASSERT_FALSE(window.isVisible());
        ASSERT_FALSE(fm().isVisible());
    }
    void answerPrompt() {
        Tf_rem& prompt = p_.app->f_rem();
        ASSERT_TRUE(prompt.isVisible());
        const int answer = static_cast<int>(uniform(0, 99));
        if (answer < 50) {
            model->promptBegin();
            prompt.begin->click();
            QCoreApplication::processEvents();
            conductRest();
        } else if (answer < 65) {
            p_.dialogs.answers = {platform::MsgAnswer::Ok};
            model->promptBegin();
            prompt.no->click();
            QCoreApplication::processEvents();
            conductRest();
        } else {
            p_.dialogs.answers = {platform::MsgAnswer::Cancel, platform::MsgAnswer::Ok};
            model->promptRefused();
            prompt.no->click();
        }
        ASSERT_FALSE(prompt.isVisible());
    }

    // From a shown main window to the tray.
    void conductRest() {
        ASSERT_EQ(model->phase, Model::Phase::Rest);
        if (model->s.startMode == 1) {
            automaticRest();
        } else {
            manualRest();
        }
        ASSERT_EQ(model->phase, Model::Phase::Counting);
        ASSERT_FALSE(model->form1Up);
        ASSERT_FALSE(fm().isVisible());
        ASSERT_FALSE(p_.app->Form1().isVisible());
    }
    void automaticRest() {
        const int how = static_cast<int>(uniform(0, 99));
        if (how < 20) {
            // Enough seen: closed at some moment of the rest.
            int64_t end = model->now();
            Model ahead = *model;
            while (ahead.phase == Model::Phase::Rest) {
                end = ahead.nextEvent();
                ahead.advanceTo(end);
            }
            advanceTo(uniform(model->now(), end - 1));
            closeButton();
            return;
        }
        if (how < 60) {
            // The picture wanted before the eighth exercise's time is over.
            while (model->phase == Model::Phase::Rest && model->exerciseIndex != 7) {
                step();
            }
            ASSERT_EQ(model->phase, Model::Phase::Rest);
            advanceTo(model->now() + uniform(0, model->nextEvent() - model->now() - 1));
            startButton();
        }
        while (model->phase == Model::Phase::Rest || model->form1Up) {
            step();
        }
    }
    void manualRest() {
        const int clicks = chance(0.8) ? 8 : static_cast<int>(uniform(0, 7));
        for (int i = 0; i < clicks; ++i) {
            advanceTo(model->now() + uniform(3 * kSecond, 80 * kSecond));
            startButton();
        }
        advanceTo(model->now() + uniform(2 * kSecond, 60 * kSecond));
        if (model->form1Up) {
            pictureWindowClick();
        } else {
            closeButton();
        }
    }

    // One working stretch of cycles, until `end`.
    void work(int64_t end) {
        while (model->now() < end && !::testing::Test::HasFatalFailure()) {
            ASSERT_EQ(model->phase, Model::Phase::Counting);
            const int64_t due = model->due();
            const int how = static_cast<int>(uniform(0, 99));
            if (how < 25) {
                // A rest before the reminder.
                advanceTo(uniform(model->now(), due - 1));
                trayStart();
                conductRest();
            } else if (model->s.strict) {
                advanceTo(due + kMinute);
                ASSERT_EQ(model->phase, Model::Phase::Prompt);
                advanceTo(model->now() + uniform(0, 20 * kMinute));
                answerPrompt();
            } else if (how < 65) {
                // The blinking icon noticed some time later.
                advanceTo(due + uniform(0, 2 * int64_t{model->s.interval} * kMinute));
                trayStart();
                conductRest();
            } else {
                advanceTo(due);  // ignored
            }
        }
    }

    // The morning: a prompt left from the night is refused.
    void wakeUp() {
        if (model->phase == Model::Phase::Waiting) {
            step();
        }
        if (model->phase == Model::Phase::Prompt) {
            p_.dialogs.answers = {platform::MsgAnswer::Cancel, platform::MsgAnswer::Ok};
            model->promptRefused();
            p_.app->f_rem().no->click();
        }
        ASSERT_EQ(model->phase, Model::Phase::Counting);
    }

    void tune(const DayPlan& plan) {
        const Choices& c = plan.choices;
        TFm2& settings = p_.app->Fm2();
        TFm_lang& languages = p_.app->Fm_lang();
        TFm_pic& pictures = p_.app->Fm_pic();
        const int boxesBefore = static_cast<int>(p_.dialogs.boxes.size());
        bool expectError = false;
        p_.whileModal = [&](QDialog& d) {
            if (&d == &languages) {
                languages.lan->item(c.language)->click();
                languages.OK->click();
                return;
            }
            ASSERT_EQ(&d, &settings);
            typeOver(settings.Edit1, QString::number(c.interval));
            for (size_t i = 0; i < 8; ++i) {
                typeOver(settings.durationEdits[i], QString::number(c.seconds[i]));
            }
            if (settings.Sound->isChecked() != c.sound) {
                click(settings.Sound);
            }
            if (settings.Rem->isChecked() != c.strict) {
                click(settings.Rem);
            }
            if (settings.RG1->itemIndex() != c.startMode) {
                click(settings.RG1->item(c.startMode));
            }
            if (plan.switchLanguage) {
                click(settings.But3);
            }
            if (plan.picture != DayPlan::Picture::Keep || plan.changePictureSize) {
                click(settings.Button3);
                ASSERT_TRUE(pictures.isVisible());
                if (plan.picture == DayPlan::Picture::ChooseNewThenDelete) {
                    lostPicture = writePicture();
                    p_.dialogs.pictures.push_back(lostPicture);
                    pictures.But_pic->click();
                } else if (plan.picture == DayPlan::Picture::ChooseLost) {
                    p_.dialogs.pictures.push_back(lostPicture);
                    expectError = true;
                    pictures.But_pic->click();
                }
                // The chosen file's decode ends and its result arrives.
                p_.work.runAll();
                pictures.Size_pic->item(c.pictureSize)->click();
                pictures.Button1->click();
                ASSERT_FALSE(pictures.isVisible());
            }
            click(plan.cancel ? settings.Button2 : settings.Button1);
        };
        fm().pokaz_for2->trigger();
        p_.whileModal = nullptr;
        ASSERT_FALSE(settings.isVisible());
        // The chosen file goes; the program keeps the picture it decoded.
        if (plan.picture == DayPlan::Picture::ChooseNewThenDelete) {
            ++picturesChosen;
            ASSERT_TRUE(QFile::remove(lostPicture));
        }
        ASSERT_EQ(static_cast<int>(p_.dialogs.boxes.size()) - boxesBefore, expectError ? 1 : 0);
        // A file that is gone changes nothing: the picture decoded earlier stays.
        if (picturesChosen > 0) {
            ASSERT_EQ(p_.app->Form1().Image1->pixmap().size(), QSize(320, 240));
        }
        errorBoxes += expectError ? 1 : 0;
        if (plan.cancel) {
            model->settingsCancel(c.language, c.pictureSize);
        } else {
            model->settingsOk(c);
        }
        ASSERT_EQ(p_.settings().language, Language{model->s.language});
        ASSERT_EQ(p_.settings().intervalMinutes, model->s.interval);
        ASSERT_EQ(p_.settings().strictReminder, model->s.strict);
    }

    QString writePicture() {
        // The same size each time: a new choice replaces the old one's memory.
        QImage img(320, 240, QImage::Format_RGB32);
        img.fill(QColor::fromRgb(static_cast<QRgb>(uniform(0, 0xffffff))));
        const QString path = p_.tmp_.filePath(QStringLiteral("chosen-%1.jpg").arg(picturesChosen));
        EXPECT_TRUE(writeFile(path, encodeJpeg(img)));
        return path;
    }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    static void typeOver(QLineEdit* f, const QString& text) {
        click(f);
        f->selectAll();
        QTest::keyClicks(f, text);
        QTest::keyClick(f, Qt::Key_Tab);
    }
};

DayPlan randomDay(User& u, const Choices& was) {
    DayPlan d;
    Choices& c = d.choices;
    c = was;
    static constexpr std::array<int32_t, 10> kIntervals{1, 2, 3, 5, 10, 15, 20, 30, 45, 60};
    c.interval =
        kIntervals[static_cast<size_t>(u.uniform(0, static_cast<int64_t>(kIntervals.size()) - 1))];
    c.strict = u.chance(0.4);
    // Without strict mode the cue is the reminder to be heard.
    c.sound = !c.strict || u.chance(0.7);
    c.startMode = static_cast<int32_t>(u.uniform(0, 1));
    for (int changes = static_cast<int>(u.uniform(0, 3)); changes > 0; --changes) {
        c.seconds[static_cast<size_t>(u.uniform(0, 7))] = static_cast<int32_t>(u.uniform(10, 90));
    }
    d.switchLanguage = u.chance(0.3);
    if (d.switchLanguage) {
        c.language = 1 - was.language;
    }
    d.changePictureSize = u.chance(0.2);
    if (d.changePictureSize) {
        c.pictureSize = 1 - was.pictureSize;
    }
    const int picture = static_cast<int>(u.uniform(0, 9));
    d.picture = picture == 0   ? DayPlan::Picture::ChooseNewThenDelete
                : picture == 1 ? DayPlan::Picture::ChooseLost
                               : DayPlan::Picture::Keep;
    d.cancel = u.chance(0.1);
    return d;
}

// The first two days go every road once, so that whatever Qt builds at first
// use exists before the footprint is taken.
DayPlan firstDay() {
    DayPlan d;
    d.choices.interval = 20;
    d.choices.seconds = {12, 15, 20, 11, 14, 10, 13, 17};
    d.choices.sound = true;
    d.choices.strict = true;
    d.choices.startMode = 1;
    d.choices.pictureSize = 0;
    d.choices.language = 0;
    d.switchLanguage = true;
    d.picture = DayPlan::Picture::ChooseNewThenDelete;
    d.changePictureSize = true;
    return d;
}

DayPlan secondDay() {
    DayPlan d = firstDay();
    // A minute's interval and a first exercise of sixty seconds: a rest
    // started from the tray arms the interval Tim already has.
    d.choices.interval = 1;
    d.choices.seconds[0] = 60;
    d.choices.strict = false;
    d.choices.startMode = 0;
    d.choices.pictureSize = 1;
    d.choices.language = 1;
    d.picture = DayPlan::Picture::ChooseLost;
    return d;
}

uint64_t seed() {
    const char* given = std::getenv("QV_SOAK_SEED");
    return given != nullptr ? std::strtoull(given, nullptr, 10) : 20260302;
}

// Logs each showing of the prompt with the caption it shows.
class PromptWatch : public QObject {
  public:
    PromptWatch(QWidget& prompt, platform::EventLog& log) : prompt_(prompt), log_(log) {
        prompt.installEventFilter(this);
    }
    ~PromptWatch() override { prompt_.removeEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            log_.add("prompt: " + prompt_.windowTitle().toStdString());
        }
        return false;
    }

  private:
    QWidget& prompt_;
    platform::EventLog& log_;
};

Lines remindersAndCues(Program& p) {
    Lines out;
    for (auto& e : p.events()) {
        if (e.find(" cue: ") != std::string::npos || e.find(" prompt: ") != std::string::npos) {
            out.push_back(std::move(e));
        }
    }
    return out;
}

TEST(Soak, ThirtyDaysOnTime) {
    ObjectCounter counter;
    ASSERT_TRUE(counter.usable()) << "Qt's object hooks are not available";
    const uint64_t s = seed();
    std::printf("soak seed %" PRIu64 " (QV_SOAK_SEED)\n", s);
    RecordProperty("seed", std::to_string(s));

    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(1000);  // the start-up's second close operation arms the interval
    PromptWatch watch(p.app->f_rem(), p.log);
    p.events();
    User user(p, s);
    user.model.emplace(Choices{}, p.clock.elapsed());
    user.model->s.language = numberOf(p.settings().language);

    std::optional<Footprint> baseline;
    int64_t reminders = 0;
    Choices choices = user.model->s;
    for (int day = 0; day < kDays && !HasFatalFailure(); ++day) {
        const int64_t morning = 1000 + day * kDay;
        user.advanceTo(morning);
        user.wakeUp();
        const DayPlan plan = day == 0   ? firstDay()
                             : day == 1 ? secondDay()
                                        : randomDay(user, choices);
        user.tune(plan);
        choices = user.model->s;
        user.work(morning + user.uniform(7 * kHour, 10 * kHour));
        // The night: nobody answers; the next morning starts in the tray.
        user.advanceTo(morning + kDay);
        user.wakeUp();

        const Lines got = remindersAndCues(p);
        EXPECT_EQ(got, user.model->expected) << "day " << day + 1;
        for (const auto& line : got) {
            reminders += line.find("snotify") != std::string::npos ||
                                 line.find("prompt") != std::string::npos
                             ? 1
                             : 0;
        }
        user.model->expected.clear();
        // The doubles' own records would grow; the program's must not.
        p.media.plays.clear();
        p.dialogs.boxes.clear();
        p.tray.sent.clear();
        p.tray.popups.clear();

        const Footprint f = footprint(p);
        std::printf("day %2d: %s, %s, %s, %2d min; objects %" PRId64
                    ", widgets %d, timers %zu, "
                    "posted %zu, files %d, RSS %" PRId64 " KiB\n",
                    day + 1, choices.strict ? "strict" : "normal",
                    choices.startMode ? "auto  " : "manual", choices.language ? "en" : "ru",
                    choices.interval, f.objects, f.widgets, f.timers, f.posted, f.files, f.rssKiB);
        if (day == 1) {
            baseline = f;
        } else if (baseline) {
            EXPECT_EQ(f.objects, baseline->objects) << "day " << day + 1;
            EXPECT_EQ(f.widgets, baseline->widgets) << "day " << day + 1;
            EXPECT_EQ(f.timers, baseline->timers) << "day " << day + 1;
            EXPECT_EQ(f.posted, 0u) << "day " << day + 1;
            EXPECT_EQ(f.files, baseline->files) << "day " << day + 1;
#if !defined(__SANITIZE_ADDRESS__)
            // The allocator's own slack; under AddressSanitizer freed memory
            // is held in quarantine, and the leak check stands in for this.
            EXPECT_LE(f.rssKiB, baseline->rssKiB + 2048) << "day " << day + 1;
#endif
        }
    }
    std::printf("soak: %" PRId64
                " reminders, %d pictures chosen and lost, %d lost ones asked for\n",
                reminders, user.picturesChosen, user.errorBoxes);
    EXPECT_GT(reminders, 100);
    EXPECT_GT(user.errorBoxes, 0);
}

}  // namespace
}  // namespace qv::test
