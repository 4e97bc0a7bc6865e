/*
 * Hands a posted message straight to the handler, answering 0 without one.
 */
#include "KVWelcomeWindowHeadless.h"

#include "ZarvelMessageHandler.h"

long KVWelcomeWindowHeadless::Post(int message, long parameter)
{
    return m_handler != nullptr ? m_handler->HandleMessage(message, parameter, 0) : 0;
}
