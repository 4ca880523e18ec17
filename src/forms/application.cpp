#include "application.h"

#include "desktop_platform.h"
#include "error_reporter.h"
#include "form_accessibility.h"
#include "held_keys.h"
#include "main_icon.h"
#include "scoped_message_handler.h"
#include "utf8_character_set.h"
#include "window_system_reach.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace Forms {

TApplication* Application = nullptr;

// Without a usable display the toolkit ends the process with abort() and a core dump, for what
// is a problem of the user's session, not a crash. Such failures come while the toolkit starts
// and when the first window is created on the screen, so until the main form is shown they are
// reported as one line, with the toolkit's warnings and notes that led to them, and the process
// exits with an error code. The line starts with the X display or Wayland socket that could not
// be reached, when that was the cause. Messages of a start-up that goes well are passed on when
// it is over.
class StartupFailureAsExit
{
public:
    StartupFailureAsExit(const QByteArray& programName, const QByteArray& platformOption)
        : m_programName(programName),
          m_platformOption(QString::fromLocal8Bit(platformOption)),
          m_handler([this](QtMsgType type, const QMessageLogContext& context, const QString& message) {
              Handle(type, context, message);
          })
    {}
    ~StartupFailureAsExit()
    {
        for (const Held& held : std::as_const(m_held)) {
            const QMessageLogContext context(NullIfNull(held.file), held.line, NullIfNull(held.function),
                                             NullIfNull(held.category));
            m_handler.PassOn(held.type, context, held.message);
        }
    }
    StartupFailureAsExit(const StartupFailureAsExit&) = delete;
    StartupFailureAsExit& operator=(const StartupFailureAsExit&) = delete;

private:
    // Qt's messages come with null where they have no file, function or category (qErrnoWarning's
    // have no category), and Qt prints a category of "" as ": " before the message: what was
    // null is passed on as null.
    static const char* NullIfNull(const QByteArray& text) { return text.isNull() ? nullptr : text.constData(); }

    struct Held
    {
        QtMsgType type;
        QByteArray file;
        int line;
        QByteArray function;
        QByteArray category;
        QString message;
    };

    void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtDebugMsg) {
            m_handler.PassOn(type, context, message);
        } else if (type != QtFatalMsg) {
            m_held.append({type, context.file, context.line, context.function, context.category, message});
        } else {
            QStringList causes;
            for (const Held& held : std::as_const(m_held))
                causes.append(held.message.simplified());
            QString line = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(m_programName), message.simplified());
            if (!causes.isEmpty())
                line += QStringLiteral(" [%1]").arg(causes.join(QStringLiteral("; ")));
            // Qt's line starts with advice about reinstalling and names the display last, if at
            // all: the display or socket that could not be reached, where that is the cause, comes
            // before it.
            const QString unreachable = UnreachableWindowSystems(m_platformOption);
            if (!unreachable.isEmpty())
                line = unreachable + QStringLiteral("; ") + line;
            std::fprintf(stderr, "%s\n", qUtf8Printable(line));
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

    QByteArray m_programName;
    QString m_platformOption;
    QList<Held> m_held;
    ScopedMessageHandler m_handler;
};

// On GNOME and other GTK desktops Qt takes its colours, fonts and dialogs from GTK (its GTK
// platform theme), which starts GTK while Qt starts. GTK then puts an application of its own,
// without windows, on the accessibility bus beside Qt's: a screen reader, or anyone looking the
// program up by its process, can take the empty one. GTK leaves the bus alone when NO_AT_BRIDGE is
// set; it is set only while Qt starts, so that programs started later from this one still speak to
// screen readers. A user's own NO_AT_BRIDGE is left as it is. (Windows has no such bus.)
namespace {

class GtkAccessibilityBridgeOff
{
public:
    GtkAccessibilityBridgeOff()
    {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        if (!qEnvironmentVariableIsSet(Variable)) {
            qputenv(Variable, QByteArrayLiteral("1"));
            m_set = true;
        }
#endif
    }
    ~GtkAccessibilityBridgeOff()
    {
        if (m_set)
            qunsetenv(Variable);
    }
    GtkAccessibilityBridgeOff(const GtkAccessibilityBridgeOff&) = delete;
    GtkAccessibilityBridgeOff& operator=(const GtkAccessibilityBridgeOff&) = delete;

private:
    static constexpr char Variable[] = "NO_AT_BRIDGE";
    bool m_set = false;
};

} // namespace

TApplication::TApplication()
{
    Application = this;
}

TApplication::~TApplication()
{
    while (!m_forms.empty()) {
        m_forms.back().clearReference();
        m_forms.pop_back();
    }
    m_startupGuard.reset();
    m_ownApplication.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize(const TProgramIdentity& identity)
{
    SetErrorReporter(identity.name, identity.displayName);
    if (!QCoreApplication::instance()) {
        m_programName = identity.name.toLocal8Bit();
        m_argv[0] = m_programName.data();
        m_platform = DefaultPlatform().toLocal8Bit();
        if (!m_platform.isEmpty()) {
            m_platformOption = QByteArrayLiteral("-platform");
            m_argv[m_argc++] = m_platformOption.data();
            m_argv[m_argc++] = m_platform.data();
        }
        m_startupGuard = std::make_unique<StartupFailureAsExit>(m_programName, m_platform);
        const GtkAccessibilityBridgeOff gtkBridgeOff;
        m_ownApplication = std::make_unique<QApplication>(m_argc, m_argv);
        UseUtf8CharacterSet();
    }
    if (!identity.iconFolder.isEmpty())
        QApplication::setWindowIcon(LoadMainIcon(identity.iconFolder));
    InstallFormAccessibility();
    InstallHeldKeyFilter();
    // Only the main form's closing ends the program, not the last visible window's.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::Adopt(std::unique_ptr<TForm> form, std::function<void()> clearReference)
{
    if (!m_mainForm) {
        m_mainForm = form.get();
        QObject::connect(m_mainForm, &TForm::Closed, m_mainForm, [] { QCoreApplication::exit(0); });
    } else {
        form->SetOwner(m_mainForm);
    }
    m_forms.push_back({std::move(form), std::move(clearReference)});
}

int TApplication::Run()
{
    if (!m_mainForm)
        return 0;
    m_mainForm->show();
    m_startupGuard.reset();
    return QApplication::exec();
}

} // namespace Forms
