; Dutch texts for the demo forms (the section is the form's name).
[MainForm]
MainForm.Caption=Vesko klanten
Label1.Caption=Klantnaam:
Label1.Hint=De naam zoals op facturen
ButtonSave.Caption=&Opslaan
ButtonSave.Hint=De gegevens van de klant opslaan
Notebook1.Item1=Adres
Notebook1.Item2=Notities
CheckActive.Caption=Actieve klant
ListKind.Item1=Particulier
ListKind.Item2=Zakelijk
ListKind.Item3=Openbare instelling, gemeente of een ander orgaan dat namens de overheid inkoopt

[AboutBox]
AboutBox.Caption=Over Vesko
LabelVersion.Caption=Versie 1.0
ButtonOK.Hint=Dit venster sluiten
