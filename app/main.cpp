#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, "VESKARN",
                             "The worksheet window is not built yet; this placeholder "
                             "only shows that the program starts.");
    return 0;
}
