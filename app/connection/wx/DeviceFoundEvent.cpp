/*
 * Defines the search's event types and the event that carries one found instrument from the worker
 * thread to the page.
 */
#include "app/connection/wx/DeviceFoundEvent.h"

wxDEFINE_EVENT(WM_DEVICE_FOUND, CDeviceFoundEvent);
wxDEFINE_EVENT(WM_SEARCH_STATUS_TEXT, wxThreadEvent);
wxDEFINE_EVENT(WM_SEARCH_PORT_REFUSED, wxThreadEvent);
wxDEFINE_EVENT(WM_START_DEVICE_SEARCH, wxCommandEvent);

CDeviceFoundEvent::CDeviceFoundEvent(wxEventType type, std::unique_ptr<Device::CVnDevice> device)
    : wxThreadEvent(type), m_pDevice(std::make_shared<std::unique_ptr<Device::CVnDevice>>(std::move(device)))
{
}

std::unique_ptr<Device::CVnDevice> CDeviceFoundEvent::TakeDevice()
{
    // All clones share this holder, so only the first take of any copy gets the instrument, and
    // every later take returns null.
    return std::move(*m_pDevice);
}

wxEvent* CDeviceFoundEvent::Clone() const
{
    return new CDeviceFoundEvent(*this);
}
