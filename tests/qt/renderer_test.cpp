// The Qt renderer over a form holding one control of every kind and a menu:
// placement in twips, input forwarded to the models, model changes shown,
// menus and their shortcuts, the window's lifecycle and the standard boxes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/checkbox.h"
#include "platform/controls/combobox.h"
#include "platform/controls/commandbutton.h"
#include "platform/controls/containers.h"
#include "platform/controls/controlarray.h"
#include "platform/controls/dirlist.h"
#include "platform/controls/drivelist.h"
#include "platform/controls/filelist.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "platform/controls/line.h"
#include "platform/controls/listbox.h"
#include "platform/controls/menu.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/textbox.h"
#include "platform/filesys.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qtui.h"
#include "platform/qt/strings.h"
#include "qt/qtapp.h"
#include "support/drivetree.h"
#include "support/windowpoll.h"

namespace k32 {
namespace {

using test::DriveTree;

// Every kind of control, declared the way the windows declare theirs.
class TestForm : public Form {
public:
    // Sets up models alone: no widget exists until the renderer loads or shows the form, so a test
    // can still change a control before its widget is built. Positions are in twips, 15 to a pixel
    // at 96 dpi.
    TestForm(FileSystem& fs)
        : Form("frmTest", "Renderer test", 9600, 6360),
          Drive1(*this, "Drive1", fs),
          cmbPattern(*this, "cmbPattern"),
          Dir1(*this, "Dir1", fs),
          File1(*this, "File1", fs),
          LblInfo(*this, "LblInfo"),
          cmdOK(*this, "cmdOK"),
          cmdPair(*this, "cmdPair", 2),
          chkHidden(*this, "chkHidden"),
          OptSide(*this, "OptSide", 2),
          TxtName(*this, "TxtName"),
          lstNames(*this, "lstNames"),
          FraBox(*this, "FraBox"),
          LblInFrame(*this, "LblInFrame"),
          SSPLogo(*this, "SSPLogo"),
          ImgLogo(*this, "ImgLogo"),
          SSTab(*this, "SSTab"),
          chkPage0(*this, "chkPage0"),
          chkPage1(*this, "chkPage1"),
          Line1(*this, "Line1"),
          LblDisabled(*this, "LblDisabled"),
          ImgLarge(*this, "ImgLarge"),
          mnuTest(*this, "mnuTest", "&Test", "mnuTestItem") {
        // The fixed border is what gives the window equal minimum and maximum sizes and takes away
        // its maximise button.
        setBorderStyle(BorderStyle::FixedSingle);
        setIcon("korvo32");
        Drive1.place(0, 0, 2415, 315);
        cmbPattern.place(2460, 0, 1635, 315);
        Dir1.place(0, 360, 2055, 2400);
        File1.place(2100, 420, 1995, 2340);
        LblInfo.place(0, 2820, 4095, 315);
        LblInfo.setBordered(true);
        cmdOK.place(4200, 0, 1335, 315);
        cmdOK.setCaption("&OK");
        // Makes this the button that Enter presses from a control with no use of its own for the
        // key, such as the text box or the file list.
        cmdOK.setDefault(true);
        cmdPair[0].place(4200, 360, 315, 315);
        cmdPair[0].setCaption(">");
        cmdPair[1].place(4560, 360, 315, 315);
        cmdPair[1].setCaption("<");
        chkHidden.place(4200, 720, 1900, 255);
        chkHidden.setCaption("Show &hidden files");
        OptSide[0].place(4200, 1000, 1900, 255);
        OptSide[0].setCaption("&Left pane");
        OptSide[1].place(4200, 1280, 1900, 255);
        OptSide[1].setCaption("&Right pane");
        TxtName.place(4200, 1600, 1900, 285);
        lstNames.place(4200, 1950, 1900, 810);
        FraBox.place(6300, 0, 3200, 1500);
        FraBox.setCaption("Frame");
        // From here the label's position counts from the frame's corner, not from the client
        // area's, and disabling the frame disables the label with it.
        LblInFrame.setContainer(FraBox);
        LblInFrame.place(120, 300, 2900, 255);
        LblInFrame.setCaption("A label inside the frame");
        SSPLogo.place(6300, 1600, 1035, 855);
        ImgLogo.setContainer(SSPLogo);
        // The offset leaves a strip of the panel uncovered, 90 twips or 6 pixels wide on the left
        // at 96 dpi, where a click reaches the panel instead of the picture.
        ImgLogo.place(90, 40, 840, 750);
        ImgLogo.setImage("logo-small");
        SSTab.place(0, 3300, 4095, 3000);
        SSTab.setTabs({"Showing", "Options", "Associations", "Misc"});
        // The second argument is the page. Both check boxes have the same place on different
        // pages, so one of them at most can be showing.
        chkPage0.setContainer(SSTab, 0);
        chkPage0.place(120, 600, 2500, 255);
        chkPage0.setCaption("On the first page");
        chkPage1.setContainer(SSTab, 1);
        chkPage1.place(120, 600, 2500, 255);
        chkPage1.setCaption("On the second page");
        // A level line, 1080 twips long and with no height of its own, so its widget's size has to
        // come from the stroke.
        Line1.setPoints(4260, 3000, 5340, 3000);
        LblDisabled.place(7400, 1600, 2100, 255);
        LblDisabled.setCaption("Disabled label");
        LblDisabled.setAlignment(Alignment::Center);
        LblDisabled.setEnabled(false);
        ImgLarge.place(4200, 3300, 3240, 2865);
        ImgLarge.setImage("logo-large");
        ImgLarge.setBordered(true);

        // After the caption and the shortcut come the enabled and visible flags. The index handed
        // to onClick counts each entry added, the separator and the hidden one too: Copy is 0,
        // Pack 1, the separator 2, Hidden 3, Exit 4 and About 5.
        mnuTest.add("&Copy  >", "F1");
        mnuTest.add("Pack", "F8", false);
        mnuTest.add("-");
        mnuTest.add("Hidden", "F9", true, false);
        mnuTest.add("E&xit", "Ctrl+X");
        mnuTest.add("&About", "Ctrl+A");

        // Builds a handler that writes one fixed line to the log. The text is captured by value,
        // because the string made for it is gone when the click comes.
        auto note = [this](std::string what) { return [this, what] { log.push_back(what); }; };
        cmdOK.onClick = note("cmdOK_Click");
        for (int i = 0; i < 2; ++i) cmdPair[i].onClick = note("cmdPair_Click " + std::to_string(i));
        chkHidden.onClick = note("chkHidden_Click");
        for (int i = 0; i < 2; ++i) OptSide[i].onClick = note("OptSide_Click " + std::to_string(i));
        TxtName.onChange = [this] { log.push_back("TxtName_Change " + TxtName.text()); };
        lstNames.onClick = note("lstNames_Click");
        lstNames.onDblClick = note("lstNames_DblClick");
        cmbPattern.onClick = [this] { log.push_back("cmbPattern_Click " + cmbPattern.text()); };
        cmbPattern.onChange = [this] { log.push_back("cmbPattern_Change " + cmbPattern.text()); };
        // The letter and colon are enough to tell the drives apart; whatever drive() holds after
        // them is left out of the log.
        Drive1.onChange = [this] { log.push_back("Drive1_Change " + Drive1.drive().substr(0, 2)); };
        Dir1.onChange = [this] { log.push_back("Dir1_Change " + Dir1.path()); };
        Dir1.onClick = [this] { log.push_back("Dir1_Click " + std::to_string(Dir1.listIndex())); };
        // The count as the handler sees it shows whether it ran before or after the selection was
        // written to the model, which a fixed text could not.
        File1.onMouseDown = [this] { log.push_back("File1_MouseDown " + std::to_string(File1.selectedCount())); };
        File1.onMouseUp = [this] { log.push_back("File1_MouseUp " + std::to_string(File1.selectedCount())); };
        File1.onDblClick = note("File1_DblClick");
        LblInfo.onClick = note("LblInfo_Click");
        ImgLogo.onClick = note("ImgLogo_Click");
        SSPLogo.onClick = note("SSPLogo_Click");
        SSTab.onClick = [this] { log.push_back("SSTab_Click " + std::to_string(SSTab.currentTab())); };
        mnuTest.onClick = [this](int i) { log.push_back("mnuTestItem_Click " + std::to_string(i)); };
        TxtName.onGotFocus = note("TxtName_GotFocus");
        TxtName.onLostFocus = note("TxtName_LostFocus");
    }

    // What the handlers were told, in order. It is declared before the controls, so it is
    // destroyed after them and their handlers do not outlive it.
    std::vector<std::string> log;
    // Run at the end of Form_Activate; the modal tests use it to get work into the event loop of a
    // showModal call that blocks them.
    std::function<void()> onActivate;
    std::function<void()> onUnload;
    // Set by a test to make Form_QueryUnload refuse the close control.
    bool keepOnClose = false;
    // Loading and activation are counted apart, since hiding and showing a form again activates it
    // anew but does not load it anew.
    int loads = 0, activations = 0;

    DriveList Drive1;
    ComboBox cmbPattern;
    DirList Dir1;
    FileList File1;
    Label LblInfo;
    CommandButton cmdOK;
    ControlArray<CommandButton> cmdPair;
    CheckBox chkHidden;
    ControlArray<OptionButton> OptSide;
    TextBox TxtName;
    ListBox lstNames;
    Frame FraBox;
    Label LblInFrame;
    Panel SSPLogo;
    Picture ImgLogo;
    TabPanel SSTab;
    CheckBox chkPage0, chkPage1;
    Line Line1;
    Label LblDisabled;
    Picture ImgLarge;
    Menu mnuTest;

protected:
    // Fills the lists once, at the first load or show. Choosing the first pattern runs
    // cmbPattern's click handler, so the log is cleared at the end and the tests start from an
    // empty one. Rows a test adds before loading come ahead of these.
    void Form_Load() override {
        ++loads;
        for (const char* p : {"*.*", "*.TXT", "*.DOC"}) cmbPattern.addItem(p);
        cmbPattern.setListIndex(0);
        for (const char* n : {"alpha", "beta"}) lstNames.addItem(n);
        LblInfo.setCaption(" 12 subdirectories, 345 Kb in 20 files");
        log.clear();
    }
    void Form_Activate() override {
        ++activations;
        if (onActivate) onActivate();
    }
    // False keeps the window open, and then Form_Unload does not run.
    bool Form_QueryUnload() override { return !keepOnClose; }
    void Form_Unload() override {
        log.push_back("Form_Unload");
        if (onUnload) onUnload();
    }
};

// What a user's double click delivers: press, release, double click, release.
void doubleClick(QWidget* w, QPoint pos) {
    QTest::mouseClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
}

// Starts each test with C:\WORK open in both lists, holding five files and two empty
// subdirectories. The form is neither loaded nor shown yet: a test calls ui->load when it needs
// the widgets alone, or showActive when it needs focus, shortcuts or mouse input.
class RendererTest : public ::testing::Test {
protected:
    // The file services are built on the tree's drive table, and the QApplication comes before the
    // renderer. Opening the paths may run the form's change handlers, so the log is emptied last.
    RendererTest() : tree({'C', 'D'}), fs(tree.table()) {
        test::qtApp();
        for (const char* f : {"A.TXT", "B.TXT", "C.DOC", "D.TXT", "E.TXT"})
            tree.writeFile(std::string("C:\\WORK\\") + f, "x");
        tree.mkdir("C:\\WORK\\SUB1");
        tree.mkdir("C:\\WORK\\SUB2");
        ui = std::make_unique<QtUi>();
        form = std::make_unique<TestForm>(fs);
        EXPECT_TRUE(form->Dir1.setPath("C:\\WORK").ok());
        EXPECT_TRUE(form->File1.setPath("C:\\WORK").ok());
        form->log.clear();
    }
    // The form goes while the renderer is still there, so that a window still open can be taken
    // down with its model. A test that has already reset the form makes the second reset harmless.
    ~RendererTest() override {
        delete timers;
        form.reset();
        ui.reset();
    }
    // Has to be called before the call that opens the box, since that call does not return until
    // the action has dealt with the box.
    void whenModal(std::function<void(QWidget*)> action) { test::whenModal(timers, std::move(action)); }

    // Null before the first load and again after an unload, which the lifecycle tests rely on. It
    // dereferences form, so it cannot be used once a test has destroyed the model.
    QWidget* window() const { return ui->window(*form); }
    template <class W = QWidget>
    W* widget(const char* name) const {
        // Null is returned without a failure, so that a test can also check that a name does not
        // exist.
        return window() ? window()->findChild<W*>(name) : nullptr;
    }
    // Loaded, shown and the active window, so shortcuts and focus behave as for a user.
    void showActive() {
        ui->show(*form);
        // A failed ASSERT leaves this helper and not the test that called it.
        ASSERT_NE(window(), nullptr);
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }
    // In the viewport's coordinates, so the mouse events that use it are sent to the viewport and
    // not to the list itself.
    QPoint rowCentre(QListView* v, int row) const { return v->visualRect(v->model()->index(row, 0)).center(); }
    // The conversion uses the renderer's own scale, so the expected rectangles hold on a screen of
    // any resolution.
    QRect twips(int l, int t, int w, int h) const { return ui->scale().rect({l, t, w, h}); }
    // Hands over the log and leaves it empty, so each check sees what happened since the one
    // before.
    std::vector<std::string> takeLog() {
        std::vector<std::string> out;
        out.swap(form->log);
        return out;
    }

    // Declared ahead of the file services, which are built from its drive table and so are
    // destroyed before it.
    DriveTree tree;
    FileSystem fs;
    std::unique_ptr<QtUi> ui;
    std::unique_ptr<TestForm> form;
    QObject* timers = new QObject;
};

using Log = std::vector<std::string>;

TEST_F(RendererTest, WidgetsSitAtTheirTwipsPositionsInTheirContainers) {
    ui->load(*form);
    struct Case {
        const char* name;
        QRect expected;
    };
    // An entry inside a container is given relative to that container, because geometry() is
    // relative to the parent widget: LblInFrame is expected at 120, 300 although its frame begins
    // at 6300.
    const Case cases[] = {
        {"Drive1", twips(0, 0, 2415, 315)},        {"cmbPattern", twips(2460, 0, 1635, 315)},
        {"Dir1", twips(0, 360, 2055, 2400)},       {"File1", twips(2100, 420, 1995, 2340)},
        {"LblInfo", twips(0, 2820, 4095, 315)},    {"cmdOK", twips(4200, 0, 1335, 315)},
        {"cmdPair_0", twips(4200, 360, 315, 315)}, {"cmdPair_1", twips(4560, 360, 315, 315)},
        {"chkHidden", twips(4200, 720, 1900, 255)}, {"OptSide_1", twips(4200, 1280, 1900, 255)},
        {"TxtName", twips(4200, 1600, 1900, 285)}, {"lstNames", twips(4200, 1950, 1900, 810)},
        {"FraBox", twips(6300, 0, 3200, 1500)},    {"LblInFrame", twips(120, 300, 2900, 255)},
        {"SSPLogo", twips(6300, 1600, 1035, 855)}, {"ImgLogo", twips(90, 40, 840, 750)},
        {"SSTab", twips(0, 3300, 4095, 3000)},     {"chkPage0", twips(120, 600, 2500, 255)},
        {"ImgLarge", twips(4200, 3300, 3240, 2865)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = widget(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), c.expected);
    }
    // Whole pixel figures hold at this scale alone. 840 by 750 twips divided by 15 is 56 by 50,
    // and cmdPair_1 at 4560, 360 comes to 304, 24.
    if (ui->scale().factor == 1.0) {
        // The layouts' own figures at 96 dpi: the main window's logo is 56 x 50 pixels.
        EXPECT_EQ(widget("ImgLogo")->size(), QSize(56, 50));
        EXPECT_EQ(widget("cmdPair_1")->pos(), QPoint(304, 24));
    }
    // Children sit in their container's widget, not in the client area.
    EXPECT_EQ(widget("LblInFrame")->parentWidget(), widget("FraBox"));
    EXPECT_EQ(widget("ImgLogo")->parentWidget(), widget("SSPLogo"));
    EXPECT_EQ(widget("chkPage1")->parentWidget(), widget("SSTab"));
    // A line's widget covers its stroke.
    const QRect line = widget("Line1")->geometry();
    // Both ends have to lie inside the widget, or the stroke would be cut off there. At 96 dpi
    // they are 284, 200 and 356, 200, which needs a widget at least one pixel high for a line
    // without height.
    EXPECT_TRUE(line.contains(twips(4260, 3000, 1080, 0).topLeft()));
    EXPECT_TRUE(line.contains(QPoint(ui->scale().px(5340), ui->scale().px(3000))));
}

TEST_F(RendererTest, ClientAreaIsTheFormSizeWithTheMenuBarOnTop) {
    showActive();
    QWidget* client = widget("client");
    auto* bar = widget<QMenuBar>("menuBar");
    ASSERT_NE(client, nullptr);
    ASSERT_NE(bar, nullptr);
    // The form's size is that of the client area, 640 by 424 pixels at 96 dpi. The menu bar's
    // height is added to the window, so controls placed from the top are not covered by it.
    EXPECT_EQ(client->size(), QSize(ui->scale().px(9600), ui->scale().px(6360)));
    EXPECT_EQ(client->y(), bar->height());
    EXPECT_EQ(window()->size(), QSize(client->width(), client->height() + bar->height()));
    EXPECT_EQ(window()->minimumSize(), window()->maximumSize()) << "fixed size";
    EXPECT_FALSE(window()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window()->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window()->windowTitle(), "Renderer test");
    EXPECT_FALSE(window()->windowIcon().isNull());
}

// The tests find widgets by these names: an array member is its array's name, an underscore and
// the index, and the array as a whole has no widget.
TEST_F(RendererTest, ObjectNamesCarryArrayIndexes) {
    ui->load(*form);
    EXPECT_NE(widget<QPushButton>("cmdPair_0"), nullptr);
    EXPECT_NE(widget<QRadioButton>("OptSide_0"), nullptr);
    EXPECT_EQ(widget("cmdPair"), nullptr);
    // The separator and the hidden entry get actions as well, which keeps an action's number equal
    // to the model's index.
    for (int i = 0; i < form->mnuTest.count(); ++i)
        EXPECT_NE(window()->findChild<QAction*>("mnuTestItem_" + QString::number(i)), nullptr) << i;
}

TEST_F(RendererTest, ButtonsChecksAndOptionsForwardClicksToTheirModels) {
    showActive();
    QTest::mouseClick(widget("cmdPair_1"), Qt::LeftButton);
    EXPECT_EQ(takeLog(), Log{"cmdPair_Click 1"});

    auto* chk = widget<QCheckBox>("chkHidden");
    QTest::mouseClick(chk, Qt::LeftButton);
    EXPECT_EQ(form->chkHidden.value(), 1);
    EXPECT_TRUE(chk->isChecked());
    // A value set from code runs the click handler just as a user's click does, which is why the
    // log below holds two entries.
    form->chkHidden.setValue(0);  // from code: the widget follows and the click handling runs
    EXPECT_FALSE(chk->isChecked());
    EXPECT_EQ(takeLog(), (Log{"chkHidden_Click", "chkHidden_Click"}));

    // Option buttons: the model decides, Qt's own exclusivity stays out of it.
    auto* left = widget<QRadioButton>("OptSide_0");
    auto* right = widget<QRadioButton>("OptSide_1");
    QTest::mouseClick(left, Qt::LeftButton);
    QTest::mouseClick(right, Qt::LeftButton);
    // Choosing the second option clears the first without a click of its own: two presses, two log
    // entries.
    EXPECT_FALSE(form->OptSide[0].value());
    EXPECT_TRUE(form->OptSide[1].value());
    EXPECT_FALSE(left->isChecked());
    EXPECT_TRUE(right->isChecked());
    QTest::mouseClick(right, Qt::LeftButton);  // already selected: stays selected, no click
    EXPECT_TRUE(right->isChecked());
    EXPECT_EQ(takeLog(), (Log{"OptSide_Click 0", "OptSide_Click 1"}));

    QTest::mouseClick(widget("LblInfo"), Qt::LeftButton);
    QTest::mouseClick(widget("ImgLogo"), Qt::LeftButton);
    // Pixel 2 lies left of the picture, which begins 6 pixels in at 96 dpi, so the panel gets this
    // click.
    QTest::mouseClick(widget("SSPLogo"), Qt::LeftButton, {}, QPoint(2, 2));  // the bevel, outside the picture
    EXPECT_EQ(takeLog(), (Log{"LblInfo_Click", "ImgLogo_Click", "SSPLogo_Click"}));
}

// The default button is cmdOK. It gets Enter from a control that does not use the key, while a
// focused button presses itself instead.
TEST_F(RendererTest, EnterPressesTheDefaultButtonFromATextBoxOrTheFileList) {
    showActive();
    auto* txt = widget<QLineEdit>("TxtName");
    txt->setFocus();
    QTest::keyClick(txt, Qt::Key_Return);
    auto* files = widget<QListView>("File1");
    files->setFocus();
    // The keypad's Enter is a key of its own in Qt, different from Return, so both are tried.
    QTest::keyClick(files, Qt::Key_Enter, Qt::KeypadModifier);
    // A focused button takes Enter itself.
    widget("cmdPair_0")->setFocus();
    QTest::keyClick(widget("cmdPair_0"), Qt::Key_Return);
    Log log = takeLog();
    // Moving the focus into and out of the text box is logged too; those entries are dropped, as
    // this test is about the presses.
    log.erase(std::remove_if(log.begin(), log.end(), [](const std::string& s) { return s.find("Focus") != s.npos; }),
              log.end());
    EXPECT_EQ(log, (Log{"cmdOK_Click", "cmdOK_Click", "cmdPair_Click 0"}));
}

TEST_F(RendererTest, TypingEditsTheModelPerKeystrokeAndModelTextReachesTheWidget) {
    showActive();
    auto* txt = widget<QLineEdit>("TxtName");
    txt->setFocus();
    QTest::keyClicks(txt, "ab");
    EXPECT_EQ(form->TxtName.text(), "ab");
    // Setting the text from code counts as one change whatever its length, where typing counts one
    // for each key.
    form->TxtName.setText("from code");
    EXPECT_EQ(txt->text(), "from code");
    // Start and length, counted from zero: skipping the five characters of "from " leaves the four
    // of "code".
    form->TxtName.setSelection(5, 4);
    EXPECT_EQ(txt->selectedText(), "code");
    Log log = takeLog();
    EXPECT_EQ(log, (Log{"TxtName_GotFocus", "TxtName_Change a", "TxtName_Change ab", "TxtName_Change from code"}));

    // Focus moving to another control is the text box's lost focus.
    widget("cmdOK")->setFocus();
    EXPECT_EQ(takeLog(), Log{"TxtName_LostFocus"});
}

TEST_F(RendererTest, ComboBoxForwardsTypingAsChangeAndChoosingAsClick) {
    showActive();
    auto* cmb = widget<QComboBox>("cmbPattern");
    ASSERT_EQ(cmb->count(), 3);
    EXPECT_EQ(cmb->currentText(), "*.*");
    // With the whole pattern selected, the first key replaces "*.*" instead of adding to it, so
    // the changes begin at a lone "*".
    cmb->lineEdit()->selectAll();
    QTest::keyClicks(cmb->lineEdit(), "*.D");
    EXPECT_EQ(form->cmbPattern.text(), "*.D");
    // "*.D" is the beginning of the entry "*.DOC"; a line edit that completed it would show text
    // the model does not have.
    EXPECT_EQ(cmb->lineEdit()->text(), "*.D") << "no completion behind the model's back";
    cmb->activated(2);  // the drop-down's choice, as the popup reports it
    EXPECT_EQ(form->cmbPattern.listIndex(), 2);
    form->cmbPattern.setListIndex(1);
    EXPECT_EQ(cmb->lineEdit()->text(), "*.TXT");
    // Typing gives a change for each key. An entry taken from the list gives one click and no
    // change, whether the user or code chose it.
    EXPECT_EQ(takeLog(), (Log{"cmbPattern_Change *", "cmbPattern_Change *.", "cmbPattern_Change *.D",
                              "cmbPattern_Click *.DOC", "cmbPattern_Click *.TXT"}));
}

TEST_F(RendererTest, DriveListShowsTheDrivesAndForwardsTheChoice) {
    showActive();
    auto* drv = widget<QComboBox>("Drive1");
    ASSERT_EQ(drv->count(), form->Drive1.listCount());
    EXPECT_EQ(drv->currentText(), qt::toQ(form->Drive1.drive()));
    // Raises the signal that the popup would raise for its second row, so the test needs no popup
    // on the screen.
    drv->activated(1);
    EXPECT_EQ(form->Drive1.drive().substr(0, 2), "d:");
    EXPECT_EQ(takeLog(), Log{"Drive1_Change d:"});
    // Code may name the drive by a capital letter alone, though the list holds it in lower case
    // with a colon; the widget moves back to the first row.
    ASSERT_TRUE(form->Drive1.setDrive("C").ok());
    EXPECT_EQ(drv->currentIndex(), 0);
}

TEST_F(RendererTest, ListBoxFollowsInsertsAndRemovalsAndForwardsClicks) {
    showActive();
    auto* lst = widget<QListView>("lstNames");
    QAbstractItemModel* m = lst->model();
    ASSERT_EQ(m->rowCount(), 2);
    // An index inserts before that row and no index appends, giving first, alpha, beta, gamma.
    // Removing row 1 then takes alpha out, so row 2 in the clicks below is gamma.
    form->lstNames.addItem("first", 0);
    form->lstNames.addItem("gamma");
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->index(0, 0).data().toString(), "first");
    EXPECT_EQ(m->index(3, 0).data().toString(), "gamma");
    form->lstNames.removeItem(1);
    EXPECT_EQ(m->index(1, 0).data().toString(), "beta");

    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, rowCentre(lst, 2));
    EXPECT_EQ(form->lstNames.listIndex(), 2);
    doubleClick(lst->viewport(), rowCentre(lst, 2));
    // The double click's first press, on the row the click highlighted, is a click of its own.
    EXPECT_EQ(takeLog(), (Log{"lstNames_Click", "lstNames_Click", "lstNames_DblClick"}));
    form->lstNames.setListIndex(0);
    EXPECT_EQ(lst->currentIndex().row(), 0);
    form->lstNames.clear();
    EXPECT_EQ(m->rowCount(), 0);
}

// The view itself reports a click only when the highlight moves; the model
// hears every one, so a click on the open directory can show its summary again.
TEST_F(RendererTest, AClickOnTheRowAlreadyHighlightedStillReachesTheModel) {
    showActive();
    auto* dir = widget<QListView>("Dir1");
    auto* lst = widget<QListView>("lstNames");
    // The rows are C:\, WORK, SUB1 and SUB2. The model's listIndex counts from the open directory,
    // which is -1, so row 3 is index 1; this is why the log below shows -1 and 1 for clicks on
    // rows 1 and 3.
    ASSERT_EQ(dir->currentIndex().row(), 1);  // the open directory, C:\WORK
    QTest::mouseClick(dir->viewport(), Qt::LeftButton, {}, rowCentre(dir, 1));
    QTest::mouseClick(dir->viewport(), Qt::LeftButton, {}, rowCentre(dir, 3));
    QTest::mouseClick(dir->viewport(), Qt::LeftButton, {}, rowCentre(dir, 3));
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, rowCentre(lst, 1));
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, rowCentre(lst, 1));
    // A button other than the left one is no click.
    QTest::mouseClick(lst->viewport(), Qt::RightButton, {}, rowCentre(lst, 1));
    EXPECT_EQ(takeLog(),
              (Log{"Dir1_Click -1", "Dir1_Click 1", "Dir1_Click 1", "lstNames_Click", "lstNames_Click"}));
    EXPECT_EQ(form->Dir1.path(), "C:\\WORK");
}

TEST_F(RendererTest, ListBoxBulkAppendsReachTheViewAsOneInsertionUpToTheCapacity) {
    showActive();
    auto* lst = widget<QListView>("lstNames");
    int insertions = 0;
    // Counts the signals and not the rows: a bulk append that told the view of each row would
    // still end with the right contents.
    QObject::connect(lst->model(), &QAbstractItemModel::rowsInserted, lst, [&] { ++insertions; });
    std::vector<std::string> rows;
    for (int i = 0; i < 1000; ++i) rows.push_back("row " + std::to_string(i));
    // Returns how many rows were taken, here all 1000, which with alpha and beta from the load
    // makes 1002.
    EXPECT_EQ(form->lstNames.addItems(rows), 1000u);
    EXPECT_EQ(insertions, 1);
    ASSERT_EQ(lst->model()->rowCount(), 1002);
    EXPECT_EQ(lst->model()->index(1001, 0).data().toString(), "row 999");

    // Leaves room for three more rows, 1005 less 1002. A bulk append takes what fits and reports 3
    // for its four rows, while a single addItem with no room returns false.
    form->lstNames.setCapacity(1005);
    EXPECT_EQ(form->lstNames.addItems({"a", "b", "c", "d"}), 3u);
    EXPECT_FALSE(form->lstNames.addItem("e"));
    EXPECT_EQ(form->lstNames.listCount(), 1005);
    EXPECT_EQ(lst->model()->rowCount(), 1005);
}

TEST_F(RendererTest, AHandlerThatYieldsShowsItsChangesAtASteadyPaceAndAllOfThemAtItsEnd) {
    showActive();
    auto* lst = widget<QListView>("lstNames");
    auto* info = widget<QLabel>("LblInfo");
    int insertions = 0;
    QObject::connect(lst->model(), &QAbstractItemModel::rowsInserted, lst, [&] { ++insertions; });
    bool caughtUpWhileRunning = false;
    qint64 ms = 0;
    // Each pass changes two controls and yields. If each yield brought the widgets up to date, the
    // view would see about 3000 insertions; the counter is there to show that it does not.
    form->cmdOK.onClick = [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 3000; ++i) {
            form->lstNames.addItem("row " + std::to_string(i));
            form->LblInfo.setCaption(std::to_string(i));
            ui->doEvents();
        }
        // Yielding on, the widgets catch up within a pace while the handler still runs.
        while ((lst->model()->rowCount() != form->lstNames.listCount() || info->text() != "2999") &&
               t.elapsed() < 5000)
            ui->doEvents();
        // The loop above also ends at five seconds, so a widget that did not catch up fails the
        // test instead of hanging it.
        caughtUpWhileRunning = t.elapsed() < 5000;
        form->LblInfo.setCaption("done");
        form->lstNames.addItem("last");
        ms = t.elapsed();
    };
    QTest::mouseClick(widget("cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(caughtUpWhileRunning);
    // Whatever the handler changed after its last yield is shown once it returns.
    EXPECT_EQ(info->text(), "done");
    // The two names from the load, 3000 rows from the loop and the last one make 3003, so the last
    // row is 3002.
    ASSERT_EQ(lst->model()->rowCount(), 3003);
    EXPECT_EQ(lst->model()->index(3002, 0).data().toString(), "last");
    // The row added before the first yield, one batch a pace (give or take a
    // timer's tick), and the rows added after the last yield.
    EXPECT_LE(insertions, ms / QtUi::kPaceMs + 3) << "rows reach the view in batches, not one by one";
    // Outside such a handler every change shows at once, as before.
    form->LblInfo.setCaption("now");
    EXPECT_EQ(info->text(), "now");
}

TEST_F(RendererTest, EnterOnTheOpenDirectoryIsTheDefaultButtons) {
    showActive();
    auto* dir = widget<QListView>("Dir1");
    dir->setFocus();
    // -1 stands for the open directory itself. Enter there has nothing to open, so the path stays
    // and the key goes on to the default button.
    ASSERT_EQ(form->Dir1.listIndex(), -1);
    QTest::keyClick(dir, Qt::Key_Return);
    EXPECT_EQ(form->Dir1.path(), "C:\\WORK");
    Log log = takeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "cmdOK_Click"), log.end());
}

TEST_F(RendererTest, DirListShowsTheChainIndentedThenTheSubdirectories) {
    showActive();
    auto* dir = widget<QListView>("Dir1");
    QAbstractItemModel* m = dir->model();
    // C:\, WORK (open folders), then SUB1 and SUB2 one step further in.
    ASSERT_EQ(m->rowCount(), 4);
    const char* names[] = {"C:\\", "WORK", "SUB1", "SUB2"};
    const int levels[] = {0, 1, 2, 2};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(m->index(r, 0).data().toString(), names[r]);
        // This role carries the depth at which the row is drawn. SUB1 and SUB2 share level 2
        // because both lie directly in WORK.
        EXPECT_EQ(m->index(r, 0).data(Qt::UserRole + 1).toInt(), levels[r]);
        EXPECT_FALSE(m->index(r, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    }
    EXPECT_EQ(dir->currentIndex().row(), 1) << "the open directory is highlighted";

    QTest::mouseClick(dir->viewport(), Qt::LeftButton, {}, rowCentre(dir, 3));
    EXPECT_EQ(form->Dir1.listIndex(), 1);
    EXPECT_EQ(form->Dir1.path(), "C:\\WORK") << "a single click only highlights";
    doubleClick(dir->viewport(), rowCentre(dir, 2));
    EXPECT_EQ(form->Dir1.path(), "C:\\WORK\\SUB1");
    // SUB1 is empty, so just the chain C:\, WORK, SUB1 is left, with the highlight on its last
    // row.
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(dir->currentIndex().row(), 2);

    // Enter opens the highlighted entry: the root.
    QTest::mouseClick(dir->viewport(), Qt::LeftButton, {}, rowCentre(dir, 0));
    dir->setFocus();
    QTest::keyClick(dir, Qt::Key_Return);
    EXPECT_EQ(form->Dir1.path(), "C:\\");
    Log log = takeLog();
    EXPECT_EQ(log.front(), "Dir1_Click 1");
    EXPECT_NE(std::find(log.begin(), log.end(), "Dir1_Change C:\\WORK\\SUB1"), log.end());
    // The clicks in between are logged as well, so this looks at the first entry, the last one and
    // the opening of SUB1, not at the whole list.
    EXPECT_EQ(log.back(), "Dir1_Change C:\\");
}

// The renderer shows no box of its own: the failure goes to the form, and
// the box is the one the form's handler asks the window services for.
TEST_F(RendererTest, AFailedDirectoryOpenGoesToTheFormWhichShowsTheBox) {
    std::string reported;
    // This handler is the one source of the box. The reason it was given is kept, to be compared
    // with the text that the box shows.
    form->Dir1.onError = [&](const std::string&, const Error& e) {
        reported = e.reason;
        ui->msgBox(e.reason, MbExclamation);
    };
    showActive();
    auto* dir = widget<QListView>("Dir1");
    // Removes the empty directory on the host behind the list's back, so row 3 still shows SUB2
    // and opening it has to fail.
    ASSERT_EQ(::rmdir(tree.hostPath("C:\\WORK\\SUB2").c_str()), 0);
    QString shown;
    bool warning = false;
    // Arranged before the double click, because the box that the handler opens blocks inside that
    // call until this action closes it.
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        warning = box->icon() == QMessageBox::Warning;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    doubleClick(dir->viewport(), rowCentre(dir, 3));
    EXPECT_TRUE(warning);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown, qt::toQ(reported));
    EXPECT_EQ(form->Dir1.path(), "C:\\WORK");
    // The highlight is back on the directory the list still shows.
    EXPECT_EQ(dir->currentIndex().row(), form->Dir1.depth() - 1);
}

TEST_F(RendererTest, FileListClickShiftAndCtrlSelectInTheModel) {
    showActive();
    auto* files = widget<QListView>("File1");
    ASSERT_EQ(files->model()->rowCount(), 5);
    // One digit for each row of the model, so a whole selection can be compared at a glance:
    // "01010" is rows 1 and 3.
    auto marks = [this] {
        std::string s;
        for (int i = 0; i < form->File1.listCount(); ++i) s += form->File1.selected(i) ? '1' : '0';
        return s;
    };
    struct Step {
        Qt::KeyboardModifiers mods;
        int row;
        const char* marks;
        int listIndex;
    };
    // The steps build on each other. A plain click on row 1 also sets the anchor, Shift on row 3
    // extends from it to rows 1 to 3, Ctrl on row 2 takes that row out and Ctrl on row 4 adds one.
    // The clicked row becomes the list index even where it was taken out.
    const Step steps[] = {
        {Qt::NoModifier, 1, "01000", 1},
        {Qt::ShiftModifier, 3, "01110", 3},
        {Qt::ControlModifier, 2, "01010", 2},
        {Qt::ControlModifier, 4, "01011", 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.marks);
        QTest::mouseClick(files->viewport(), Qt::LeftButton, s.mods, rowCentre(files, s.row));
        EXPECT_EQ(marks(), s.marks);
        EXPECT_EQ(form->File1.listIndex(), s.listIndex);
    }
    // The press reaches the model before the view changes the selection; the
    // release after the selection is written.
    EXPECT_EQ(takeLog(), (Log{"File1_MouseDown 0", "File1_MouseUp 1", "File1_MouseDown 1", "File1_MouseUp 3",
                              "File1_MouseDown 3", "File1_MouseUp 2", "File1_MouseDown 2", "File1_MouseUp 3"}));

    // A double click: the second press is the double click, as the older desktop had it.
    doubleClick(files->viewport(), rowCentre(files, 0));
    // The press of the first click still sees the three marks of the last step. The second press
    // is logged as the double click and not as another MouseDown, but its release is a MouseUp
    // like the first.
    EXPECT_EQ(takeLog(), (Log{"File1_MouseDown 3", "File1_MouseUp 1", "File1_DblClick", "File1_MouseUp 1"}));

    // Keyboard selection reaches the marks without any notification.
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Down);
    EXPECT_EQ(marks(), "01000");
    EXPECT_EQ(form->File1.listIndex(), 1);
    // The marks are right at once, but a handler that works from File1's mouse events does not
    // hear of a move made with the keys.
    EXPECT_TRUE(takeLog().empty());
}

// Each row is one line: a name's control characters are shown as pictures,
// while the model keeps the name's own bytes.
TEST_F(RendererTest, ListRowsShowControlCharactersAsPictures) {
    tree.writeFile("C:\\WORK\\cr\rname.txt", "x");
    tree.mkdir("C:\\WORK\\new\nline");
    // The lists read C:\WORK before these names were written, so both have to read it again.
    ASSERT_TRUE(form->File1.refresh());
    ASSERT_TRUE(form->Dir1.refresh());
    showActive();
    // Added after the form is shown, because the load appends alpha and beta and the check below
    // looks for this row at the end.
    form->lstNames.addItem("tab\there");
    auto shown = [](QListView* v) {
        std::vector<std::string> rows;
        for (int r = 0; r < v->model()->rowCount(); ++r) rows.push_back(v->model()->index(r, 0).data().toString().toStdString());
        return rows;
    };
    const auto files = shown(widget<QListView>("File1"));
    // The picture of a control character lies at U+2400 plus its code: a carriage return is 0D and
    // becomes U+240D, a line feed U+240A and a tab U+2409.
    EXPECT_NE(std::find(files.begin(), files.end(), "cr\u240Dname.txt"), files.end());
    const auto dirs = shown(widget<QListView>("Dir1"));
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), "new\u240Aline"), dirs.end());
    EXPECT_EQ(shown(widget<QListView>("lstNames")).back(), "tab\u2409here");
    bool kept = false;
    // The file commands need the real name, so the picture must not find its way into the model.
    for (int i = 0; i < form->File1.listCount(); ++i) kept = kept || form->File1.list(i) == "cr\rname.txt";
    EXPECT_TRUE(kept);
}

// What the dialogs need of the lists, the combo box, labels and option buttons.
TEST_F(RendererTest, ListMouseNotificationsSingleSelectionDropDownListsBuddiesAndRadioRoles) {
    // Both handlers log the list index they see, so the order of the press, the highlight's move
    // and the release can be read from the numbers.
    form->lstNames.onMouseDown = [this] { form->log.push_back("down " + std::to_string(form->lstNames.listIndex())); };
    form->lstNames.onMouseUp = [this] { form->log.push_back("up " + std::to_string(form->lstNames.listIndex())); };
    form->File1.onClick = [this] { form->log.push_back("File1_Click " + std::to_string(form->File1.listIndex())); };
    form->File1.setMultiSelect(false);
    form->LblInfo.setBuddy(form->TxtName);
    form->TxtName.setAccessibleName("Name of the file");
    showActive();

    // A list box tells of the press before the highlight moves, of the release after.
    auto* lst = widget<QListView>("lstNames");
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, rowCentre(lst, 1));
    EXPECT_EQ(takeLog(), (Log{"down -1", "lstNames_Click", "up 1"}));

    // One file at a time, and a new current entry is a click, from the keys too.
    auto* files = widget<QListView>("File1");
    EXPECT_EQ(files->selectionMode(), QAbstractItemView::SingleSelection);
    // Shift would extend the selection in a list of several; here it has to select row 2 alone.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(files, 2));
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Down);
    EXPECT_EQ(form->File1.selectedCount(), 1);
    EXPECT_TRUE(form->File1.selected(3));
    Log log = takeLog();
    // The press is followed by a change of focus, so the count makes sure that one selection is
    // reported as one click.
    EXPECT_EQ(std::count(log.begin(), log.end(), "File1_Click 2"), 1);
    EXPECT_EQ(log.back(), "File1_Click 3");

    // A drop-down list takes no typing; made editable again, typing reaches the model.
    auto* cmb = widget<QComboBox>("cmbPattern");
    form->cmbPattern.setDropdownList(true);
    EXPECT_FALSE(cmb->isEditable());
    form->cmbPattern.setListIndex(2);
    EXPECT_EQ(cmb->currentText(), "*.DOC");
    form->cmbPattern.setDropdownList(false);
    ASSERT_TRUE(cmb->isEditable());
    // The line edit is asked for again here, since Qt deletes it when a combo box stops being
    // editable and makes another when it becomes editable again.
    cmb->lineEdit()->selectAll();
    QTest::keyClicks(cmb->lineEdit(), "*.Z");
    EXPECT_EQ(form->cmbPattern.text(), "*.Z");

    EXPECT_EQ(widget<QLabel>("LblInfo")->buddy(), widget("TxtName"));
    EXPECT_EQ(widget("TxtName")->accessibleName(), "Name of the file");

    // Option buttons are radio buttons to a screen reader, and still follow
    // their model alone: cleared from code, none of the group is left on.
    QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(widget("OptSide_0"));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->role(), QAccessible::RadioButton);
    form->OptSide[0].setValue(true);
    EXPECT_TRUE(widget<QRadioButton>("OptSide_0")->isChecked());
    EXPECT_TRUE(radio->state().checked);
    // Qt's own exclusive groups would refuse to clear the checked button, so this works only while
    // the model alone decides.
    form->OptSide[0].setValue(false);
    EXPECT_FALSE(widget<QRadioButton>("OptSide_0")->isChecked());
    EXPECT_FALSE(widget<QRadioButton>("OptSide_1")->isChecked());
}

TEST_F(RendererTest, ALabelShowingANameShowsEveryAmpersandAsItIs) {
    showActive();
    auto* info = widget<QLabel>("LblInfo");
    // Asked for at each call, so that every check hears the name as it is after the latest change.
    auto spoken = [&] { return QAccessible::queryAccessibleInterface(info)->text(QAccessible::Name); };
    form->LblInfo.setCaption("Tom & Jerry.txt");
    // The single '&' is dropped and the spaces on both sides of it stay, hence two spaces.
    EXPECT_EQ(spoken(), "Tom  Jerry.txt") << "a caption's '&' marks its mnemonic";
    form->LblInfo.setUseMnemonic(false);
    // Qt reads "&&" as one drawn '&', so the widget's text is doubled and differs from the
    // caption; the spoken name must not be.
    EXPECT_EQ(info->text(), "Tom && Jerry.txt") << "drawn as one '&'";
    EXPECT_EQ(spoken(), "Tom & Jerry.txt");
    form->LblInfo.setCaption("a&&b");
    EXPECT_EQ(spoken(), "a&&b");
}

TEST_F(RendererTest, FileListModelChangesReachTheView) {
    showActive();
    auto* files = widget<QListView>("File1");
    QItemSelectionModel* sel = files->selectionModel();
    form->File1.setSelected(3, true);
    EXPECT_TRUE(sel->isRowSelected(3, {}));
    form->File1.setAllSelected(true);
    EXPECT_EQ(sel->selectedRows().size(), 5);
    // One flag for each row, replacing the marks that were there: rows 1 and 3 stay selected out
    // of five.
    form->File1.setSelection({0, 1, 0, 1, 0});
    EXPECT_EQ(sel->selectedRows().size(), 2);
    EXPECT_TRUE(sel->isRowSelected(3, {}));
    form->File1.setListIndex(4);
    EXPECT_EQ(files->currentIndex().row(), 4);
    // A new pattern fills the list again. C.DOC is the one match, and the old marks are dropped,
    // since row numbers now mean other files.
    form->File1.setPattern("*.DOC");
    EXPECT_EQ(files->model()->rowCount(), 1);
    EXPECT_TRUE(sel->selectedRows().empty());
    EXPECT_EQ(files->model()->index(0, 0).data().toString(), "C.DOC");
    // With uniform sizes the view measures one row instead of each, which matters for long
    // directories.
    EXPECT_TRUE(files->uniformItemSizes());
}

TEST_F(RendererTest, ModelChangesReachTheWidgets) {
    // Loaded but not shown: changes must reach the widgets before the window is up. isVisible()
    // would be false for all of them, so the checks ask isVisibleTo(window()).
    ui->load(*form);
    auto* chk = widget<QCheckBox>("chkHidden");
    form->chkHidden.setCaption("Changed");
    EXPECT_EQ(chk->text(), "Changed");
    form->chkHidden.setEnabled(false);
    EXPECT_FALSE(chk->isEnabled());
    form->chkHidden.setVisible(false);
    EXPECT_FALSE(chk->isVisibleTo(window()));
    form->cmdOK.place(4200, 60, 1335, 315);
    EXPECT_EQ(widget("cmdOK")->geometry(), twips(4200, 60, 1335, 315));
    form->FraBox.setEnabled(false);
    EXPECT_FALSE(widget("LblInFrame")->isEnabled()) << "a disabled container disables what it holds";

    // The pages of the tab panel.
    auto* tabs = widget("SSTab")->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 4);
    EXPECT_TRUE(widget("chkPage0")->isVisibleTo(window()));
    EXPECT_FALSE(widget("chkPage1")->isVisibleTo(window()));
    // A page chosen from code runs the panel's click handler too, so the log holds 1 for this and
    // 2 for the user's choice below.
    form->SSTab.setCurrentTab(1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_FALSE(widget("chkPage0")->isVisibleTo(window()));
    EXPECT_TRUE(widget("chkPage1")->isVisibleTo(window()));
    tabs->setCurrentIndex(2);  // the user's choice
    EXPECT_EQ(form->SSTab.currentTab(), 2);
    EXPECT_EQ(takeLog(), (Log{"SSTab_Click 1", "SSTab_Click 2"}));

    // Colours: the window's surface and text, a label's own surface.
    form->setColours(0xC0C0C0, 0x800000);
    EXPECT_EQ(window()->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(widget("LblInfo")->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    form->LblInfo.setBackColor(0x00FF00);
    EXPECT_EQ(widget("LblInfo")->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(widget("LblInfo")->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    // A name for screen readers, and the front of the stack.
    form->lstNames.setAccessibleName("Names");
    EXPECT_EQ(widget("lstNames")->accessibleName(), "Names");
    form->SSPLogo.bringToFront();
    // Qt draws the children of a widget in order, so the last one lies on top.
    EXPECT_EQ(widget("SSPLogo")->parentWidget()->children().last(), widget("SSPLogo"));

    form->setCaption("New title");
    EXPECT_EQ(window()->windowTitle(), "New title");
    // Twips here as well: 100 and 50 pixels at 96 dpi.
    form->move(1500, 750);
    EXPECT_EQ(window()->pos(), QPoint(ui->scale().px(1500), ui->scale().px(750)));
}

// What a screen reader is told: a name for every control, whatever Qt's own
// widget would leave out, and nothing of what only draws.
TEST_F(RendererTest, ScreenReadersHearEveryControlByNameAndNothingOfTheLines) {
    form->Drive1.setAccessibleName("Drive");  // no label names it
    form->cmbPattern.setAccessibleName("Pattern");
    form->LblInfo.setBuddy(form->cmbPattern);  // a label beside it does
    form->ImgLogo.setAccessibleName("Logo");
    form->LblDisabled.setAccessibleName("Status");
    ui->load(*form);
    // Records a control that is missing and returns null for it, so the failure names the control.
    auto iface = [this](const char* name) {
        QWidget* w = widget(name);
        EXPECT_NE(w, nullptr) << name;
        return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    };
    // The relation leads from a control to what labels it; the names of all the labels are
    // gathered, so a second, unwanted one would show up as well.
    auto labels = [&](const char* name) {
        QStringList out;
        for (const auto& [label, relation] : iface(name)->relations(QAccessible::Label))
            out << label->text(QAccessible::Name);
        return out;
    };
    // On this desktop a combo box's own name is its entry; a screen reader
    // takes its name from the label that labels it, its own or a hidden one.
    EXPECT_EQ(labels("Drive1"), QStringList{"Drive"});
    // The buddy label's caption is what is announced. The name given to the combo box itself goes
    // to its line edit, where the check below finds it.
    EXPECT_EQ(labels("cmbPattern"), QStringList{" 12 subdirectories, 345 Kb in 20 files"});
    EXPECT_EQ(widget<QComboBox>("cmbPattern")->lineEdit()->accessibleName(), "Pattern");
    // Drive1 has no visible label, so the label that names it has to follow a name changed after
    // loading.
    form->Drive1.setAccessibleName("Drive of the pane");
    EXPECT_EQ(labels("Drive1"), QStringList{"Drive of the pane"});

    struct Case {
        const char* object;
        QAccessible::Role role;
        const char* name;
    };
    const Case cases[] = {
        {"ImgLogo", QAccessible::Graphic, "Logo"},     // a picture that shows an image
        {"SSPLogo", QAccessible::Client, ""},          // an unnamed panel: structure only
        {"FraBox", QAccessible::Grouping, "Frame"},    // a frame is named by its caption
        {"SSTab", QAccessible::Client, ""},            // its tab bar is what a reader reaches
        {"LblInfo", QAccessible::StaticText, " 12 subdirectories, 345 Kb in 20 files"},
        {"cmdPair_0", QAccessible::Button, ">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        QAccessibleInterface* a = iface(c.object);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), c.name);
    }
    // A label keeps its text as its name; the form's name for it says what the
    // text is, and speaks for it while it is empty.
    EXPECT_EQ(iface("LblDisabled")->text(QAccessible::Name), "Disabled label");
    EXPECT_EQ(iface("LblDisabled")->text(QAccessible::Description), "Status");
    EXPECT_TRUE(iface("LblDisabled")->state().disabled);
    // The caption was the name and "Status" the description; with the caption gone, "Status" moves
    // up to be the name.
    form->LblDisabled.setCaption("");
    EXPECT_EQ(iface("LblDisabled")->text(QAccessible::Name), "Status");
    form->SSPLogo.setAccessibleName("Logo panel");
    // Naming a panel changes its role as well: from Client, mere structure, to Pane, something a
    // reader announces.
    EXPECT_EQ(iface("SSPLogo")->role(), QAccessible::Pane);
    form->FraBox.setCaption("");
    EXPECT_EQ(iface("FraBox")->role(), QAccessible::Client) << "a frame without a caption is only a border";

    // The line is drawn and never told of; every other child is.
    QWidget* line = widget("Line1");
    ASSERT_NE(line, nullptr);
    // Reached from a control that is known to be told of, so the children below are counted on the
    // same parent that a screen reader walks.
    QAccessibleInterface* client = iface("Drive1")->parent();
    ASSERT_NE(client, nullptr);
    int shown = 0;
    for (int i = 0; i < client->childCount(); ++i) {
        QAccessibleInterface* child = client->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_NE(child->object(), line);
        // The line is skipped, so the numbers here are not those of the widget's own children.
        // Both directions of the numbering have to agree or a reader would lose its place.
        EXPECT_EQ(client->indexOfChild(child), i);
        ++shown;
    }
    int widgets = 0;
    for (QObject* o : line->parentWidget()->children()) widgets += o->isWidgetType() ? 1 : 0;
    // All the sibling widgets but one: the line is the single child left out.
    EXPECT_EQ(shown, widgets - 1);
    EXPECT_EQ(client->indexOfChild(QAccessible::queryAccessibleInterface(line)), -1);
}

// Tab follows the order the form declares, not the order of declaration.
TEST_F(RendererTest, TabMovesTheFocusInTheFormsOrder) {
    // cmdPair[1] comes before cmdPair[0] and Drive1 after the text box, so neither the order of
    // declaration nor that of the array would pass.
    form->setTabOrder({&form->cmdOK, &form->TxtName, &form->Drive1, &form->cmdPair[1], &form->cmdPair[0]});
    showActive();
    QWidget* ok = widget("cmdOK");
    ok->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), ok);
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        // Each key goes to the control that has the focus now, as a user's would, so one wrong
        // step shows in all that follow.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"TxtName", "Drive1", "cmdPair_1", "cmdPair_0"}));
}

TEST_F(RendererTest, MenusChooseByIndexAndOnlyLiveShortcutsWork) {
    showActive();
    auto* bar = widget<QMenuBar>("menuBar");
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), "&Test");
    auto* copy = window()->findChild<QAction*>("mnuTestItem_0");
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(window()->findChild<QAction*>("mnuTestItem_2")->isSeparator());
    EXPECT_FALSE(window()->findChild<QAction*>("mnuTestItem_1")->isEnabled());
    EXPECT_FALSE(window()->findChild<QAction*>("mnuTestItem_3")->isVisible());

    // Chosen once as from the menu and once by its key, with the focus on a button: both arrive as
    // index 0.
    copy->trigger();
    widget("cmdOK")->setFocus();
    QTest::keyClick(widget("cmdOK"), Qt::Key_F1);
    QTest::keyClick(widget("cmdOK"), Qt::Key_F8);  // disabled
    QTest::keyClick(widget("cmdOK"), Qt::Key_F9);  // invisible
    EXPECT_EQ(takeLog(), (Log{"mnuTestItem_Click 0", "mnuTestItem_Click 0"}));

    // Menu shortcuts win over a line edit's own Ctrl+X and Ctrl+A.
    auto* txt = widget<QLineEdit>("TxtName");
    form->TxtName.setText("keep me");
    txt->setFocus();
    txt->selectAll();
    // The line edit would cut the selected text on Ctrl+X. The text staying as it was, with
    // entries 4 and 5 in the log, shows that the menu got both keys.
    QTest::keyClick(txt, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(txt, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(txt->text(), "keep me");
    Log log = takeLog();
    // Setting the text and moving the focus write to the log too, so only the menu's lines are
    // kept.
    log.erase(std::remove_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("mnu", 0) != 0; }),
              log.end());
    EXPECT_EQ(log, (Log{"mnuTestItem_Click 4", "mnuTestItem_Click 5"}));

    // Enabling from the model brings the shortcut to life.
    form->mnuTest.setEnabled(1, true);
    // The same key did nothing above while Pack was disabled.
    QTest::keyClick(widget("cmdOK"), Qt::Key_F8);
    EXPECT_EQ(takeLog(), Log{"mnuTestItem_Click 1"});
}

// Activation runs at each showing; a form that asks for it also when its
// window becomes the active one again, coming from another form's window.
TEST_F(RendererTest, ActivationRunsWhenShownAndOnReturnOnlyForAFormThatAsksForIt) {
    showActive();
    ASSERT_EQ(form->activations, 1);
    Form other("frmOther", "Other", 3000, 2000);
    // Takes the activation away to another form's window and back. The waits matter, because the
    // window system reports activation later, not within the call.
    auto backFromOther = [&] {
        ui->show(other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(ui->window(other)));
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        // Lets an activation that is still queued run before the count is read; otherwise one too
        // many could go unseen.
        QCoreApplication::processEvents();
    };
    backFromOther();
    EXPECT_EQ(form->activations, 1) << "a dialog's activation fills it in only when it is shown";
    form->setActivation(Activation::WhenActive);
    backFromOther();
    EXPECT_EQ(form->activations, 2);
    ui->unload(other);
}

TEST_F(RendererTest, LifecycleLoadShowHideUnloadAndClose) {
    ui->load(*form);
    // A second load does nothing: the form stays loaded once, and loading does not show it.
    ui->load(*form);
    EXPECT_EQ(form->loads, 1);
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(form->visible());

    ui->show(*form);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(form->visible());
    ui->hide(*form);
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(form->visible());
    ui->show(*form);
    // One for each of the two showings; hiding in between adds none.
    EXPECT_EQ(form->activations, 2);

    ui->unload(*form);
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(form->unloaded());
    EXPECT_FALSE(form->visible());
    // The model outlives its windows, and showing it again builds them anew.
    form->LblInfo.setCaption("still here");
    ui->show(*form);
    ASSERT_NE(window(), nullptr);
    // The windows are built again, but Form_Load does not run again, so what it put into the lists
    // is not added twice.
    EXPECT_EQ(form->loads, 1);

    // The close control: Form_Unload, then the windows go.
    ASSERT_TRUE(window()->close() == false);
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(form->unloaded());
    // One entry for two unloads: the test expects ui->unload, called from code, to run no
    // Form_Unload, and the close control to run it.
    EXPECT_EQ(takeLog(), Log{"Form_Unload"});
}

TEST_F(RendererTest, AFormMayKeepItselfWhenItsWindowIsClosed) {
    form->keepOnClose = true;
    showActive();
    window()->close();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_FALSE(form->unloaded());
    // The refusal comes before Form_Unload, so a form that stays has not been told that it is
    // going.
    EXPECT_EQ(takeLog(), Log{});
}

TEST_F(RendererTest, UnloadFromItsOwnHandlerAndDestroyingAShownForm) {
    showActive();
    // The button is still inside its own click when its window is unloaded, so the widgets cannot
    // be deleted on the spot and are left for a deferred delete.
    form->cmdOK.onClick = [this] { ui->unload(*form); };
    QTest::mouseClick(widget("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(window(), nullptr);
    // Carries out those deferred deletes now, so that the search below would find a window that
    // was merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_NE(top->objectName(), "frmTest");

    ui->show(*form);
    // A QPointer turns null when its widget is destroyed, which a plain pointer could not show.
    QPointer<QWidget> w = window();
    form.reset();  // the owner destroys the model while it is shown
    EXPECT_TRUE(w.isNull());
}

TEST_F(RendererTest, ShowModalReturnsOnceTheFormIsHidden) {
    // showModal blocks until the form is hidden or unloaded, so the checks are queued from the
    // activation and run in its event loop. Hiding the form at their end is what lets the call
    // return.
    form->onActivate = [this] {
        QTimer::singleShot(0, [this] {
            form->log.push_back("while modal");
            EXPECT_TRUE(window()->isModal());
            ui->hide(*form);
        });
    };
    ui->showModal(*form);
    EXPECT_EQ(takeLog(), Log{"while modal"});
    EXPECT_FALSE(form->visible());
    // The form can be shown without blocking afterwards, since being modal ends with the call.
    EXPECT_FALSE(window()->isModal());

    // And once it is unloaded through the close control.
    form->onActivate = [this] { QTimer::singleShot(0, [this] { window()->close(); }); };
    ui->showModal(*form);
    EXPECT_TRUE(form->unloaded());
    EXPECT_EQ(window(), nullptr);
}

TEST_F(RendererTest, HourglassIsTheWaitCursorAndIsRestoredExactly) {
    ui->show(*form);
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Two cursors change: the window's own and the application's override, which covers the other
    // windows. Overrides are stacked in Qt, so each one set has to be taken off exactly once for
    // the last check to find none.
    form->setMousePointer(MousePointer::Hourglass);
    EXPECT_EQ(window()->cursor().shape(), Qt::WaitCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    form->setMousePointer(MousePointer::Default);
    EXPECT_EQ(window()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // An unload while busy leaves no wait cursor behind.
    form->setMousePointer(MousePointer::Hourglass);
    ui->unload(*form);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RendererTest, CaptionsThatDoNotFitGetTheCondensedFace) {
    ui->load(*form);
    form->LblInfo.setCaption(" 1234 subdirectories, 1234567 Kb in 12345 files");
    QWidget* lbl = widget("LblInfo");
    EXPECT_EQ(QFontInfo(lbl->font()).family(), "DejaVu Sans Condensed");
    EXPECT_TRUE(lbl->font().bold());
    // The text has to fit with four pixels to spare, not just within the label's full width.
    EXPECT_LE(QFontMetrics(lbl->font()).horizontalAdvance(" 1234 subdirectories, 1234567 Kb in 12345 files"),
              lbl->width() - 4);
    // A short caption goes back to the normal face, so fitting starts from the control's own font
    // each time and not from the last fitted one.
    form->LblInfo.setCaption(" 1 subdirectories, 0 Kb in 0 files");
    EXPECT_EQ(QFontInfo(lbl->font()).family(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(lbl->font().pointSizeF(), 8.25);

    // Beyond the condensed face the size gives way.
    form->chkHidden.setCaption("Show hidden and system files as well");
    EXPECT_LT(widget("chkHidden")->font().pointSizeF(), 8.25);
}

TEST(FontFitting, CaptionsTryTheCondensedFaceThenSmallerSizes) {
    test::qtApp();
    // Font widths are rounded to the screen's pixels, so the limits in the table hold at this
    // resolution alone.
    if (QGuiApplication::primaryScreen()->logicalDotsPerInchY() != 96) GTEST_SKIP() << "widths measured at 96 dpi";
    Font f;  // the layouts' bold 8.25
    // At 96 dpi bold DejaVu Sans sets "Delete" in 40.5 px, the condensed face
    // in 36.4 px at 8.25 points (11 px) and 33.1 px at 7.75 (10 px).
    struct Case {
        int width;
        const char* family;
        double size;
    };
    // Each width falls between two of the measured ones: 41 holds the 40.5 of the normal face, 38
    // only the condensed 36.4 and 34 only the smaller 33.1. Bold is kept in all of them.
    const Case cases[] = {
        {41, "DejaVu Sans", 8.25},
        {38, "DejaVu Sans Condensed", 8.25},
        {34, "DejaVu Sans Condensed", 7.75},
        {5, "DejaVu Sans Condensed", 6.25},  // nothing fits: the smallest size tried
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The '&' marks the mnemonic and is not drawn, so it must not add to the measured width. A
        // height of 0 sets no limit.
        const QFont fitted = qt::fitFont(f, "&Delete", {c.width, 0, false});
        EXPECT_EQ(QFontInfo(fitted).family(), c.family);
        EXPECT_DOUBLE_EQ(fitted.pointSizeF(), c.size);
        EXPECT_TRUE(fitted.bold());
    }
    // Too tall but not too wide: the same face, smaller, until the whole line fits.
    const Font big{"MS Sans Serif", 9.75, true, false};
    const QFont version = qt::fitFont(big, "v1.2", {37, 13, false});
    EXPECT_EQ(QFontInfo(version).family(), "DejaVu Sans");
    EXPECT_LE(QFontMetrics(version).height(), 13);
    EXPECT_LT(version.pointSizeF(), 9.75);
    // A single '&' is dropped, and a doubled one is left as the one that is drawn.
    EXPECT_EQ(qt::withoutMnemonics("E&xit && more"), "Exit & more");
}

TEST(MessageBoxes, StylesGiveIconsButtonsAndLineBreaks) {
    test::qtApp();
    struct Case {
        int style;
        QMessageBox::Icon icon;
        bool cancel;
    };
    // The style is a sum: 1 adds Cancel, and 16, 32 and 48 choose the icon. So 33 is 32 + 1, a
    // question with Cancel.
    const Case cases[] = {
        {0, QMessageBox::NoIcon, false},   {16, QMessageBox::Critical, false}, {32, QMessageBox::Question, false},
        {33, QMessageBox::Question, true}, {48, QMessageBox::Warning, false},  {1, QMessageBox::NoIcon, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto box = qt::makeMessageBox("Drive is unaccessable.\rand that disk", c.style, "", nullptr);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->button(QMessageBox::Cancel) != nullptr, c.cancel);
        EXPECT_EQ(box->text(), "Drive is unaccessable.\nand that disk");
        EXPECT_EQ(box->windowTitle(), "Korvo32");
        // Plain text keeps Qt from taking a file name with angle brackets for markup.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
    }
    // Each carriage return ends a line, and one followed by a line feed counts once: two returns
    // after a give an empty line, and the pair after b a single break.
    EXPECT_EQ(qt::lineBreaks("a\r\rb\r\nc"), "a\n\nb\nc");
    EXPECT_EQ(qt::makeMessageBox("x", 0, "Copy", nullptr)->windowTitle(), "Copy");
}

// A prompt's lines end at its carriage returns; any other control character,
// such as a name's line feed or tab, is shown as its picture, as in a title.
TEST(MessageBoxes, OnlyCarriageReturnsBreakLinesAndOtherControlsAreShownAsPictures) {
    test::qtApp();
    // The delete character, 7F, has its picture at U+2421, outside the run that the codes below 20
    // follow. A title has one line, so there even a carriage return becomes a picture.
    auto box = qt::makeMessageBox("Delete: A\tB\nC\x7F\r\rAre you sure?", 33, "ERROR: C:\\X\rY", nullptr);
    EXPECT_EQ(box->text().toStdString(), "Delete: A\u2409B\u240AC\u2421\n\nAre you sure?");
    EXPECT_EQ(box->windowTitle().toStdString(), "ERROR: C:\\X\u240DY");
    // The literal is split because B is a hexadecimal digit: in one piece the escape would be read
    // as 1BB and not as 1B followed by the letter.
    auto dlg = qt::makeInputBox("Rename: A\x1B" "B\rTo: ", "Rename\tfile", "", nullptr);
    auto* prompt = dlg->findChild<QLabel*>("prompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text().toStdString(), "Rename: A\u241BB\nTo: ");
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Rename\u2409file");
}

TEST_F(RendererTest, MessageAndInputBoxesAnswerAsTheUserLeavesThem) {
    struct Case {
        int style;
        int key;
        int answer;
    };
    // Escape is Cancel, or OK when OK is the only button.
    const Case cases[] = {{33, Qt::Key_Escape, IdCancel}, {33, Qt::Key_Return, IdOk}, {48, Qt::Key_Escape, IdOk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The key is copied into the action, which runs later, inside msgBox's own event loop.
        whenModal([key = c.key](QWidget* box) { QTest::keyClick(box, Qt::Key(key)); });
        EXPECT_EQ(ui->msgBox("Are you sure?", c.style, "Copy"), c.answer);
    }

    whenModal([](QWidget* dlg) {
        auto* edit = dlg->findChild<QLineEdit*>("text");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "OLD.TXT");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name), "New name:");
        // The default text is replaced before Enter, so the answer shows that the edited text is
        // returned and not the default.
        edit->setText("NEW.TXT");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(ui->inputBox("New name:", "Rename", "OLD.TXT"), "NEW.TXT");
    whenModal([](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
    EXPECT_EQ(ui->inputBox("New name:", "Rename", "OLD.TXT"), "");
}

TEST_F(RendererTest, ScreenSizeIsInTwips) {
    const QSize px = QGuiApplication::primaryScreen()->size();
    // The form's measures and the screen's are in one unit, so centreOn can work without knowing
    // the resolution: 800 pixels at 96 dpi are 12000 twips.
    EXPECT_EQ(ui->screenWidth(), ui->scale().twips(px.width()));
    EXPECT_EQ(ui->screenHeight(), ui->scale().twips(px.height()));
    form->centreOn(ui->screenWidth(), ui->screenHeight());
    ui->show(*form);
    // Compared after turning the model's own left and top into pixels, so rounding in the centring
    // does not matter.
    EXPECT_EQ(window()->pos(), QPoint(ui->scale().px(form->left()), ui->scale().px(form->top())));
}

// A picture of the test form for a person to look at.
TEST_F(RendererTest, SavesAPictureOfTheTestForm) {
    showActive();
    form->File1.setSelection({0, 1, 1, 0, 0});
    form->lstNames.setListIndex(1);
    // Lets queued updates run first, so that the picture shows the selection just made.
    QCoreApplication::processEvents();
    const QString dir = QDir::current().absoluteFilePath("qt-out");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QImage shot = window()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(dir + "/renderer-test-form.png"));
}

}  // namespace
}  // namespace k32
