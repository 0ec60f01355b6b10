/*
 * Declares test functions that Qt Test finds through the meta-object and runs in the order they
 * stand here. A slot ending in _data runs first and fills a table; its partner then runs once per
 * row.
 */
#pragma once
// The RTF reader's test class (declared apart, so that moc never reads the
// RTF fixtures written as raw strings in the test code).

#include <QObject>

class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    // The pairing goes by name alone, so rename both slots together; otherwise the test runs
    // without its rows.
    void characters_data();
    void characters();
    void unicodeSkipping_data();
    void unicodeSkipping();
    void destinations_data();
    void destinations();
    void formatting_data();
    void formatting();
    void lists_data();
    void lists();
    void longLists_data();
    void longLists();
    void listStructure_data();
    void listStructure();
    // Has no _data partner, so it runs once.
    void tables();
    void showsWhatTheFileGives_data();
    void showsWhatTheFileGives();
    void rowsKeepTheirDefinition_data();
    void rowsKeepTheirDefinition();
    void reshapedTableFollowsItsColumns();
    void nestedTableKeepsCellTextInOrder();
    void tablesNestedTooDeepKeepTheirText();
    void hostileTablesAreBounded_data();
    void hostileTablesAreBounded();
    void tableShapeFollowsItsRows();
    void tableShapes_data();
    void tableShapes();
    void fields();
    void fieldInsideAnInstruction();
    void macroButtonShowsItsText_data();
    void macroButtonShowsItsText();
    void pictures_data();
    void pictures();
    void keptMaterialSurvivesEditsAndWriting();
    void droppedIsReported();
    void brokenInput_data();
    void brokenInput();
    void notRtf_data();
    void notRtf();
    // Further tests must also be private slots, or Qt Test does not call them.
    void progressIsReported();
};
