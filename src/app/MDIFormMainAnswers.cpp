/*
 * Returns the single program-wide answers object, created on first call.
 */
#include "MDIFormMainAnswers.h"

MDIFormMainAnswers &MDIFormMainAnswers::Instance()
{
    static MDIFormMainAnswers answers;
    return answers;
}
