#pragma once

#include <memory>

class QWidget;

namespace Bench {

// The calendar and About windows as they would be written by hand: the same widgets with the same
// properties and texts as the program's layouts, built in code, with no layout file read and no
// form layer. Baseline (b) of the start-up benchmark.
struct TCodedWindows
{
    std::unique_ptr<QWidget> main;
    std::unique_ptr<QWidget> about;
};

TCodedWindows BuildCodedWindows();

} // namespace Bench
