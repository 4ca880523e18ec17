#pragma once

#include <QWidget>

#include <memory>
#include <type_traits>

class QEventLoop;

namespace Forms {

// Results of ShowModal.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// When set, a form class must find its own layout resource ":/forms/<CLASS NAME IN CAPITALS>.ui",
// or its creation fails. When cleared, a class without one is created as an empty window.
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

    // Shows the form application-modal and returns its modal result once it is closed
    // (mrCancel when closed by Close() or the window's close box). The form is hidden, not
    // destroyed, and can be shown again.
    int ShowModal();
    bool IsShownModal() const { return m_modalLoop != nullptr; }

    void setVisible(bool visible) override;

Q_SIGNALS:
    // The form accepted a close request.
    void Closed();

protected:
    TForm();
    void closeEvent(QCloseEvent* event) override;

private:
    template <class T>
    friend std::unique_ptr<T> CreateForm();

    void Load();
    void PlaceOnScreen();
    void FocusFirstControl();

    QEventLoop* m_modalLoop = nullptr;
    int m_modalResult = mrNone;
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
