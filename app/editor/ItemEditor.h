// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class EditorPage;
class ItemTable;
class QLineEdit;
class QPushButton;
class QWebEngineView;

// The item editor: a top-most, modeless window that edits one row of the item table — title,
// category, price and delivery in single-line fields, the description as HTML on a design-mode
// editing surface. Created hidden once at start-up, after the main window, and kept until the
// program ends; closing it only hides it.
//
// What the main window does with it:
//  - popup "&E编辑" on a data row with a non-empty column 0: editRow(current row)
//    (loads the row and shows the window, or brings it forward when already shown);
//  - current row changed: followRow(current row) (reloads only while the editor is visible;
//    the main window asks about unsaved edits first, see hasUnsavedChanges);
//  - start of a harvest run: hide() (nothing is saved).
// The program must set Qt::AA_ShareOpenGLContexts before creating the QApplication, as the
// editing surface is a web view.
//
// A save writes into the row that was loaded, found again by its row key, not into whatever
// row now has its old number: when that row has been deleted or the table reset or replaced,
// the editor keeps its texts and tells the user instead of writing.
class ItemEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ItemEditor(ItemTable &table, QWidget *parent = nullptr);
    ~ItemEditor() override;

    // Loads data row `row` (columns 2 to 5 into the fields; the description from column 10 when
    // it is non-empty, else column 6) and shows the editor. A row that is not an item (outside
    // the data rows, or column 0 empty) is ignored and the editor stays as it was.
    void editRow(int row);
    // Loads `row` as editRow does, but only while the editor is visible.
    void followRow(int row);
    // Save: columns 2 to 5 of the loaded row get the fields exactly as typed, column 10 the whole
    // document as HTML; column 6 is never written. The document is read from the surface
    // asynchronously: the row's cells change when saved() is emitted, not before this returns.
    void save();

    // Replaces the document of the editing surface.
    void setDescriptionHtml(const QString &html);
    // The document of the editing surface as HTML, handed to `done` once the surface answers
    // (the empty text when there is no document, nullopt when the surface cannot answer).
    void readDescriptionHtml(const std::function<void(const std::optional<QString> &)> &done);

    // The row the editor holds now, -1 when none (never loaded, deleted, or table reset).
    int loadedRow() const;

    // Whether the fields or the description differ from what was loaded or last saved. The
    // description is read back from the surface: waits for it, handling events, a short while;
    // a surface that has not answered by then counts as changed.
    bool hasUnsavedChanges();
    // Saves as save() does and waits, handling events, until the row holds the texts; false
    // when the save was refused or the surface did not answer in time.
    bool saveAndWait();

signals:
    // A save reached the table: `row` holds the editor's texts.
    void saved(int row);
    // A save was refused; the user has been told why.
    void saveRefused(const QString &reason);

private:
    void setUp();
    bool loadRow(int row);
    void saveAndClose();
    void cancelEdit();
    void refuseSave(const QString &reason);
    // The description as the surface gives it back now, as the base of hasUnsavedChanges.
    void takeDescriptionBaseline();

    ItemTable &m_table;
    QLineEdit *m_titleEdit = nullptr;
    QLineEdit *m_categoryEdit = nullptr;
    QLineEdit *m_priceEdit = nullptr;
    QLineEdit *m_deliveryEdit = nullptr;
    QWebEngineView *m_browser = nullptr;
    EditorPage *m_page = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    // Identity of the loaded row; 0 when none was loaded.
    quint64 m_rowKey = 0;
    // A field was typed into since the load or the last save.
    bool m_fieldsEdited = false;
    // The description as loaded or last saved, serialised by the surface.
    std::optional<QString> m_savedDescription;
    bool m_destroying = false;
};
