#pragma once
// The table program's application object. A failure of the socket control raised while an event is
// handled (a move sent into a connection the server has just reset) ends at the event that caused it:
// it is logged and dropped, the table's silence watchdog notices the dead link and reconnects. Letting
// it through the event loop would end the program.

#include <QApplication>

namespace tavlero {

class TableApplication final : public QApplication {
public:
    TableApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tavlero
