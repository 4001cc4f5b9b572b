/*
 * Builds the single window from fixed twip coordinates, plugs either injected or Qt host pieces
 * into the Form1 core, and routes every button click, list gesture, key and mouse move to the core
 * handlers through Invoke. Invoke counts how deeply handlers are nested and sends whatever escapes
 * them to stderr; once the window is closing, it starts nothing. The constructor builds the
 * controls before handing the list views to the form. Load runs the start-up steps, which can end
 * the program. Closing chooses between quitting the event loop and exiting at once, depending on
 * whether a handler is still on the stack.
 */
#include "gui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "model/error_report.h"
#include "model/list_gestures.h"
#include "office/libreoffice/libreoffice.h"

namespace quill {

namespace {

constexpr int kTwipsPerPixel = 15;

// Converts twips to pixels at 15 twips per pixel, rounding to nearest: Px(120) = 127 / 15 = 8, and
// Px(405) = 412 / 15 = 27.
int Px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

// Arial where it is installed, its metric twin otherwise.
QFont WindowFont(double points) {
  QFont font;
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Arimo")});
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

// Key codes as the key-down handlers know them.
int KeyCode(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Insert:
      return 45;
    default:
      break;
  }
  if ((qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) ||
      (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) || qt_key == Qt::Key_Space) {
    return qt_key;
  }
  return 0;
}

// Drawn at run time, so the icon needs no file.
QIcon AppIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x2e, 0x5c, 0x8a));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  painter.setPen(Qt::white);
  painter.setFont(WindowFont(16));
  painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("@"));
  return QIcon(pixmap);
}

constexpr const char* kFileListTip =
    "Drag and drop files here. Double-click item to remove it. Move | line to "
    "right and out of window to reveal full names.";
constexpr const char* kResultsTip =
    "Double-click item to remove it. Move | line to right and out of window "
    "to reveal full names.";

}  // namespace

// The controls must exist before the form gets the list views. Each host piece is the injected one
// when WindowParts has it, otherwise the window's own Qt member. Handlers are wired last, once the
// form is complete.
MainWindow::MainWindow(WindowParts parts, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      parts_(std::move(parts)),
      qt_errors_(this),
      qt_dialogs_(this),
      pointer_(this) {
  setObjectName(QStringLiteral("Form1"));
  BuildControls();

  form_.ListView1 = files_.get();
  form_.ListView2 = results_.get();
  form_.host.errors = parts_.errors ? parts_.errors : &qt_errors_;
  form_.host.loop = &loop_;
  form_.host.clock = parts_.clock ? parts_.clock : &qt_clock_;
  form_.host.dialogs = parts_.dialogs ? parts_.dialogs : &qt_dialogs_;
  form_.host.pointer = &pointer_;
  form_.host.clipboard = parts_.clipboard ? parts_.clipboard : &qt_clipboard_;
  form_.host.shell = parts_.shell ? parts_.shell : &qt_shell_;
  form_.host.settings = parts_.settings ? parts_.settings : &qt_settings_;
  form_.suite = parts_.suite;
  form_.program_folder = parts_.program_folder;
  form_.pause_seconds = parts_.pause_seconds;
  form_.show_caption = [this](const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
  };

  WireHandlers();
}

MainWindow::~MainWindow() {
  // The caption hook captures this; clearing it keeps a later call from reaching the destroyed
  // window.
  form_.show_caption = nullptr;
  // The lists' hooks must not reach a half-destroyed window.
  for (ListWidget* list : {files_widget_, results_widget_}) {
    list->on_mouse_down = nullptr;
    list->on_item_pressed = nullptr;
    list->on_mouse_up = nullptr;
    list->on_mouse_move = nullptr;
    list->on_double_click = nullptr;
    list->on_key_down = nullptr;
    list->on_drop_files = nullptr;
  }
}

void MainWindow::BuildControls() {
  setFont(WindowFont(9));
  // 8040 by 7935 twips is 536 by 529 pixels.
  resize(Px(8040), Px(7935));
  setMouseTracking(true);

  files_widget_ = new ListWidget(this);
  files_widget_->setObjectName(QStringLiteral("ListView1"));
  files_widget_->setGeometry(Px(120), Px(120), Px(7800), Px(2535));
  files_widget_->setToolTip(QString::fromLatin1(kFileListTip));
  files_widget_->setAcceptDrops(true);
  // Drops arrive at a list's viewport, so the viewport must accept them as well as the list.
  files_widget_->viewport()->setAcceptDrops(true);

  results_widget_ = new ListWidget(this);
  results_widget_->setObjectName(QStringLiteral("ListView2"));
  results_widget_->setGeometry(Px(120), Px(4280), Px(7800), Px(2535));
  results_widget_->setToolTip(QString::fromLatin1(kResultsTip));

  for (ListWidget* list : {files_widget_, results_widget_}) {
    list->setFont(WindowFont(9));
    list->viewport()->setToolTip(list->toolTip());
  }
  files_ = std::make_unique<QtListView>(files_widget_, false);
  results_ = std::make_unique<QtListView>(results_widget_, true);

  // Created in tab order.
  AddButton(1, "Add Writer File(s)", 120, 2750, 3840);
  AddButton(4, "Add All Writer File(s) In Folder", 4080, 2750, 3840);
  AddButton(3, "Clear List", 120, 3260, 3840);
  AddButton(7, "Start Extracting Emails From Writer Document(s)", 120, 3770,
            7800);
  AddButton(6, "Save Results As Text File", 120, 6900, 3840);
  AddButton(2, "Save As Comma Delimited", 4080, 6900, 3840);
  AddButton(5, "Copy Results To Clipboard", 120, 7410, 3840);
  AddButton(9, "Clear Results", 4080, 7410, 3840);
  AddButton(8, "Load Sample/Example Files", 4080, 3260, 3840);

  // setTabOrder places each widget right after the previous one, giving the chain: file list,
  // results list, then the buttons in creation order.
  QWidget* previous = files_widget_;
  for (QWidget* next :
       {static_cast<QWidget*>(results_widget_),
        static_cast<QWidget*>(buttons_[1]), static_cast<QWidget*>(buttons_[4]),
        static_cast<QWidget*>(buttons_[3]), static_cast<QWidget*>(buttons_[7]),
        static_cast<QWidget*>(buttons_[6]), static_cast<QWidget*>(buttons_[2]),
        static_cast<QWidget*>(buttons_[5]), static_cast<QWidget*>(buttons_[9]),
        static_cast<QWidget*>(buttons_[8])}) {
    setTabOrder(previous, next);
    previous = next;
  }

  // Centres the window in the primary screen's free area; without a screen, it keeps its default
  // place.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

// The object name "PushButton<number>" is how TakePictures finds a button, and the event filter
// lets eventFilter see its mouse moves. Slot 0 of buttons_ stays null.
QPushButton* MainWindow::AddButton(int number, const char* text, int left,
                                   int top, int width) {
  auto* button = new QPushButton(QString::fromLatin1(text), this);
  button->setObjectName(QStringLiteral("PushButton%1").arg(number));
  button->setGeometry(Px(left), Px(top), Px(width), Px(405));
  button->setFont(WindowFont(11.25));
  button->setMouseTracking(true);
  button->installEventFilter(this);
  buttons_[number] = button;
  return button;
}

// Every handler runs through Invoke under its procedure name, which appears in the stderr report
// of anything that escapes it.
void MainWindow::WireHandlers() {
  struct Click {
    int number;
    const char* procedure;
    void (*handler)(Form1&);
  };
  static constexpr Click kClicks[] = {
      {1, "PushButton1_Click", &PushButton1_Click},
      {2, "PushButton2_Click", &PushButton2_Click},
      {3, "PushButton3_Click", &PushButton3_Click},
      {4, "PushButton4_Click", &PushButton4_Click},
      {5, "PushButton5_Click", &PushButton5_Click},
      {6, "PushButton6_Click", &PushButton6_Click},
      {7, "PushButton7_Click", &PushButton7_Click},
      {8, "PushButton8_Click", &PushButton8_Click},
      {9, "PushButton9_Click", &PushButton9_Click},
  };
  for (const Click& click : kClicks) {
    connect(buttons_[click.number], &QPushButton::clicked, this, [this, click] {
      Invoke(click.procedure, [&] { click.handler(form_); });
    });
  }

  files_widget_->on_mouse_down = [this] {
    Invoke("ListView1_MouseDown", [&] { ListView1_MouseDown(form_); });
  };
  files_widget_->on_item_pressed = [this] {
    // Pressing an item starts a drag, with its own pointer, through StartDrag.
    Invoke("ListView1_ItemClick", [&] { StartDrag(); });
  };
  files_widget_->on_mouse_up = [this] {
    Invoke("ListView1_MouseUp", [&] {
      ListView1_MouseUp(form_);
      // Puts back the arrow that StartDrag replaced.
      files_widget_->viewport()->setCursor(Qt::ArrowCursor);
    });
  };
  files_widget_->on_mouse_move = [this](QPoint pos) {
    Invoke("ListView1_MouseMove", [&] {
      // Each move over the file list first applies the leave rule, then steps the drag with the
      // row under the pointer and the pointer's zone within the viewport height.
      LeaveRule(form_);
      DragStep(form_, files_->RowAt(pos),
               ZoneOf(pos.y(), files_widget_->viewport()->height()));
    });
  };
  files_widget_->on_double_click = [this] {
    Invoke("ListView1_DblClick", [&] { RemoveSelectedRow(form_, *files_); });
  };
  files_widget_->on_drop_files = [this](std::vector<std::string> paths) {
    Invoke("ListView1_OLEDragDrop",
           [&] { ListView1_OLEDragDrop(form_, paths); });
  };

  // Esc asks a run to stop after the document it is on; with no run under
  // way it does nothing.
  auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  stop->setContext(Qt::WindowShortcut);
  connect(stop, &QShortcut::activated, this, [this] {
    if (form_.IsExtracting) form_.stop_requested = true;
  });

  results_widget_->on_mouse_move = [this](QPoint) {
    Invoke("ListView2_MouseMove", [&] { LeaveRule(form_); });
  };
  results_widget_->on_double_click = [this] {
    Invoke("ListView2_DblClick", [&] { RemoveSelectedRow(form_, *results_); });
  };
  results_widget_->on_key_down = [this](int qt_key) {
    Invoke("ListView2_KeyDown",
           [&] { ListView2_KeyDown(form_, KeyCode(qt_key)); });
  };
}

// Goes through the same handler and procedure name as a real drop.
void MainWindow::DropPaths(const std::vector<std::string>& paths) {
  Invoke("ListView1_OLEDragDrop", [&] { ListView1_OLEDragDrop(form_, paths); });
}

// Uses drag.ico from the program folder when that is a file; if it is missing or LoadCursorFile
// throws, the closed hand stays.
void MainWindow::StartDrag() {
  const QString icon =
      QString::fromStdString(form_.program_folder + "/drag.ico");
  QCursor cursor(Qt::ClosedHandCursor);
  if (QFileInfo(icon).isFile()) {
    try {
      cursor = LoadCursorFile(icon);
    } catch (...) {
      // An unreadable image leaves the stock drag pointer.
    }
  }
  files_widget_->viewport()->setCursor(cursor);
  DragStart(form_);
}

// handler_depth_ counts handlers on the stack: a handler that yields can let another event start
// one inside it, giving depth 2. Both catch arms end normally, so the count is always restored.
void MainWindow::Invoke(const char* procedure,
                        const std::function<void()>& body) {
  // After closeEvent has set ending_, no handler starts.
  if (ending_) return;
  ++handler_depth_;
  // Handlers with a trap report their own failures. What escapes one of the
  // others (pointer rules, gestures) must not end the program; a message box
  // for each mouse move would be worse than the fault, so it goes to stderr.
  try {
    body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillharrow: Form1.%s: %s\n", procedure,
                 DescribeException(e).c_str());
  } catch (...) {
    std::fprintf(stderr, "quillharrow: Form1.%s: unknown error\n", procedure);
  }
  --handler_depth_;
}

// Exceptions from LoadCursorFile are not caught here.
void MainWindow::LoadHandPointer(const std::string& path) {
  pointer_.SetHandCursor(LoadCursorFile(QString::fromStdString(path)));
}

OfficeCheck MainWindow::Load() {
  StartupSteps steps;
  steps.apply_skin = [this](const std::string& sheet) {
    setStyleSheet(
        QString::fromUtf8(sheet.data(), static_cast<qsizetype>(sheet.size())));
  };
  steps.load_hand_pointer = [this](const std::string& path) {
    LoadHandPointer(path);
  };
  steps.set_caption = [this](const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
  };
  steps.set_icon = [this] { setWindowIcon(AppIcon()); };
  // Counted as a handler, so a close during start-up takes the immediate exit in closeEvent.
  ++handler_depth_;
  const OfficeCheck outcome = Form_Load(form_, steps);
  --handler_depth_;
  return outcome;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Always accepted; a second close while ending changes nothing.
  event->accept();
  if (ending_) return;
  // Nothing is saved and nothing is asked: the program ends here, and a
  // handler caught in a yield gets no further events.
  ending_ = true;
  // Stopping the loop makes DoEvents and Idle return at once, so a yielding handler no longer
  // pumps events.
  loop_.Stop();
  // An injected end_program replaces both endings below.
  if (parts_.end_program) {
    parts_.end_program();
    return;
  }
  // With a handler on the stack, returning to the loop would resume it; the process ends here
  // instead, flushing stdio first because _Exit skips that.
  if (InHandler()) {
    std::fflush(nullptr);
    // No destructor runs from here: end the office and its profile now.
    office::StopAllOffices();
    std::_Exit(0);
  }
  // With no handler running, quit ends exec and main returns normally, running destructors.
  QCoreApplication::quit();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  // Moves that a button passed up are not over the bare surface.
  if (childAt(event->position().toPoint()) == nullptr) {
    Invoke("Form_MouseMove", [&] { LeaveRule(form_); });
  }
  QWidget::mouseMoveEvent(event);
}

// Only the nine buttons carry this filter, and the matching index names the procedure, e.g.
// "PushButton3_MouseMove". qPrintable's pointer lasts to the end of the full expression, which
// covers the Invoke call.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    for (int i = 1; i <= 9; ++i) {
      if (watched != buttons_[i]) continue;
      Invoke(qPrintable(QStringLiteral("PushButton%1_MouseMove").arg(i)),
             [&] { HoverRule(form_); });
      break;
    }
  }
  // The event is never eaten; the button still receives it.
  return QWidget::eventFilter(watched, event);
}

}  // namespace quill
