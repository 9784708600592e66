#include "CalcBoxes.h"

#include "CalcText.h"

#include <utility>

namespace {
// Each nested run sees texts one rule already settled, so the cascade is
// short; the limit only stops a rule that would keep changing its own box.
constexpr int MaxDepth = 32;
}

CalcBoxes::CalcBoxes(QStringList texts, Rule rule) : m_texts(std::move(texts)), m_rule(std::move(rule)) {}

QString CalcBoxes::Text(int i) const { return i >= 0 && i < m_texts.size() ? m_texts.at(i) : QString(); }

bool CalcBoxes::IsNumber(int i) const { return CalcText::IsNumber(Text(i)); }

double CalcBoxes::Number(int i) const { return CalcText::Number(Text(i)).value_or(0.0); }

void CalcBoxes::Set(int i, const QString &text)
{
    if (i < 0 || i >= m_texts.size() || m_texts.at(i) == text)
        return;
    m_texts[i] = text;
    Changed(i);
}

void CalcBoxes::Changed(int i)
{
    if (!m_rule || m_depth >= MaxDepth)
        return;
    ++m_depth;
    m_rule(*this, i);
    --m_depth;
}
