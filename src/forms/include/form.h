#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <type_traits>

class QEventLoop;

namespace Forms {

class ScreenPlacement;
class TextFit;

// Results of ShowModal.
enum TModalResult : int { mrNone = 0, mrCancel = 2 };

// When set (the default), a form class must find its own layout resource
// ":/forms/<CLASS NAME IN CAPITALS>.ui", or its creation fails. When cleared, a class without one
// is created as an empty window.
extern bool RequireDerivedFormResource;

// A top-level window whose components, captions, fonts, tab order and event bindings come from
// its layout resource. Create forms with Forms::CreateForm<T>() (or TApplication::CreateForm):
// the layout is read into the finished object, components are assigned to the members that the
// class publishes with Q_PROPERTY(... MEMBER ...), handlers named in the layout are bound, and
// the handler named by the form's OnCreate runs, all before the call returns.
class TForm : public QWidget
{
    Q_OBJECT

public:
    ~TForm() override;

    // Shows the form application-modal, as a dialog of its owner, and returns once it is closed
    // (by close() or the window's close box), with mrCancel: the form is hidden, not destroyed,
    // and can be shown again. A form that is already shown is only brought to the front, and the
    // call returns mrNone at once.
    TModalResult ShowModal();
    bool IsShownModal() const;

    // The form this one belongs to, as a dialog belongs to its parent window: modal showings stay
    // in front of it and "poMainFormCenter" centres over it. The application object makes every
    // form after the first one owned by the first, the main form.
    TForm* Owner() const { return m_owner; }
    void SetOwner(TForm* owner) { m_owner = owner; }

    void setVisible(bool visible) override;

Q_SIGNALS:
    // The form accepted a close request (a modal form is hidden, keeping its native window).
    void Closed();

protected:
    TForm();
    // A form class that stands for several forms gives each a name of its own: the form then
    // reads the layout of that name (":/forms/<NAME IN CAPITALS>.ui") and messages call it so.
    explicit TForm(const QString& name);
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    template <class T>
    friend std::unique_ptr<T> CreateForm();

    void Load();
    void CreateNativeWindow();
    void FocusFirstControl();

    // The loop of the modal display that runs and has not been closed yet.
    QEventLoop* m_modalLoop = nullptr;
    QPointer<TForm> m_owner;
    std::unique_ptr<ScreenPlacement> m_placement;
    // Made once the layout is read, which gives the sizes the texts were laid out for.
    std::unique_ptr<TextFit> m_textFit;
};

template <class T>
std::unique_ptr<T> CreateForm()
{
    static_assert(std::is_base_of_v<TForm, T>, "forms derive from Forms::TForm");
    std::unique_ptr<T> form(new T);
    form->Load();
    return form;
}

} // namespace Forms
