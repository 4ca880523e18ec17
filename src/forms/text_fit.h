#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTimer>

class QLabel;
class QWidget;

namespace Forms {

// Keeps a freshly read form's texts whole at whatever font the desktop gives, and gives the
// window a minimum size that keeps its controls usable. At the font the layout was made for
// nothing moves; with a larger one:
// - a control grows to hold its text (a push button at least its laid-out size and its
//   caption's line; a label its text; a multi-line text box as wide as the longest of the lines
//   its layout gave it, so that none of them is broken, while what the user types later wraps at
//   that width), and a control placed below one that grew moves down only as far as it must to
//   stay clear of it, keeping a small gap;
// - a form placed by fixed positions grows only when its controls no longer fit the client
//   area it was laid out with, and cannot be made smaller than that area or its grown controls;
// - in a form laid out by Qt's layouts, a caption with controls laid over it keeps them clear of
//   its centred text, and a word-wrapped label keeps its whole text visible however narrow the
//   window is made; the layouts then give the window its minimum size.
//
// When: its form calls Fit() as it is about to be shown; while the form is visible, it is fitted
// again whenever its font or style changes or a word-wrapped label is given a new text. A hidden
// form is left as it is until it is shown, with whatever texts it was given meanwhile: measuring
// a text loads its font, each size of a face apart, which a window made at start-up but not
// shown (About) does not need before it is opened.
class TextFit final : public QObject
{
public:
    // Takes the form's boxes as they are now for its laid-out ones: made right after the form's
    // layout is read.
    explicit TextFit(QWidget& form);

    void Fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FixedControl
    {
        QPointer<QWidget> widget;
        QRect laidOut;
        QStringList laidOutLines; // a multi-line text box's
    };
    struct SizeLimits
    {
        QPointer<QWidget> widget;
        QSize minimum;
        QSize maximum;
    };
    struct WrappedText
    {
        QPointer<QLabel> label;
        SizeLimits holder;
    };

    void PlaceFixedControls();

    QWidget& m_form;
    const QSize m_laidOutSize;
    QList<FixedControl> m_fixed; // in the order of their laid-out tops
    QList<SizeLimits> m_limited;
    QList<WrappedText> m_wrapped;
    // A change of font or style reaches the form and its controls one by one, in no set order:
    // the form is fitted once the event loop has delivered them all.
    QTimer m_fitAfterFontChange;
};

} // namespace Forms
