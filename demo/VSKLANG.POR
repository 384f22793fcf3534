; Portuguese texts for the demo forms (the section is the form's name).
[MainForm]
MainForm.Caption=Clientes Vesko
Label1.Caption=Nome do cliente:
Label1.Hint=O nome como impresso nas faturas
ButtonSave.Caption=&Gravar
ButtonSave.Hint=Gravar os dados do cliente
Notebook1.Item1=Endereço
Notebook1.Item2=Notas
CheckActive.Caption=Cliente ativo
ListKind.Item1=Particular
ListKind.Item2=Empresa
ListKind.Item3=Instituição pública, município ou outro organismo que compra em nome do público

[AboutBox]
AboutBox.Caption=Sobre o Vesko
LabelVersion.Caption=Versão 1.0
ButtonOK.Hint=Fechar esta janela
