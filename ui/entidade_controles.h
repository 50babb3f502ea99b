#pragma once
// Data-bound controls over a client dataset of the data module, and the read and edit
// modes of a window's controls.
//
// A bound control shows its field at the dataset's current record (Carrega) and writes what
// the user types straight into the record, putting the dataset in edit state first, as the
// user expects of a data-bound edit. Texts typed programmatically (setText) are not written.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include <functional>
#include <string>

#include "data/dataset.h"

namespace gerador {

// What a data-bound control has in common.
class ControleDados {
 public:
  ControleDados(Dataset* ds, std::string campo) : ds_(ds), campo_(std::move(campo)) {}
  virtual ~ControleDados() = default;
  const std::string& Campo() const { return campo_; }
  Dataset* Fonte() const { return ds_; }
  // Shows the field of the current record (empty when the dataset is closed or empty).
  virtual void Carrega() = 0;

 protected:
  // Writes `v` into the current record, in edit state. False when there is no record.
  bool Escreve(const Valor& v);
  // The field's value at the current record (NULL when there is none).
  Valor Le() const;

  Dataset* ds_;
  std::string campo_;
  bool carregando_ = false;
};

// A data-bound edit. With a mask, `pontuacaoGuardada` tells whether the mask's punctuation
// is stored with the digits or only the digits are.
class DBEdit : public QLineEdit, public ControleDados {
  Q_OBJECT
 public:
  DBEdit(Dataset* ds, const std::string& campo, int tamanho, QWidget* pai = nullptr);
  // `mascara` in Qt's notation (0 a digit that must be typed, 9 one that may be).
  void DefineMascara(const QString& mascara, bool pontuacaoGuardada);
  void DefineMaiusculas(bool sim) { maiusculas_ = sim; }
  // Only digits are typed (integer columns).
  void DefineSoDigitos();
  void Carrega() override;
  // The value this edit's text stands for (NULL when nothing was typed).
  Valor ValorDigitado() const;

 private:
  void Editado();
  bool mascarada_ = false;
  bool pontuacaoGuardada_ = true;
  bool maiusculas_ = false;
};

// A data-bound date edit with a calendar; an empty date shows blank. Typing into an empty
// date starts it afresh: "15032012" or "15/03/2012" give 15/03/2012; its calendar opens at
// the working year. Delete empties a date.
class DBDateEdit : public QDateEdit, public ControleDados {
  Q_OBJECT
 public:
  DBDateEdit(Dataset* ds, const std::string& campo, QWidget* pai = nullptr);
  void Carrega() override;
  // An empty date.
  void Limpa();
  bool Vazia() const { return date() == minimumDate(); }
  // The working year (0 or none: the current year), for an empty date's typing and calendar.
  void DefineAnoTrabalho(std::function<int()> ano) { anoTrabalho_ = std::move(ano); }
  int AnoTrabalho() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void Alterada(QDate d);
  std::function<int()> anoTrabalho_;
  bool avancou_ = false;   // the last digit filled its part and moved to the next
};

// A data-bound drop-down list of fixed choices (no typing).
class DBComboBox : public QComboBox, public ControleDados {
  Q_OBJECT
 public:
  DBComboBox(Dataset* ds, const std::string& campo, const QStringList& itens, QWidget* pai = nullptr);
  void Carrega() override;

 private:
  void Escolhido(int i);
};

// The value of the dynamic property "tag" of a widget (0 when unset).
int Tag(const QObject* o);
void DefineTag(QObject* o, int tag);

// Every control owned by `janela`, in creation order, put in read mode or edit mode by its
// class: data-bound edits, combos and date edits; plain edits and memos; plain combos;
// check boxes and tool buttons; grids by their tag; buttons by their name and tag.
void Bloqueia_Campos(QWidget* janela);
void Desbloqueia_Campos(QWidget* janela);

}  // namespace gerador
