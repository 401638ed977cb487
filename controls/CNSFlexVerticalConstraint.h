#pragma once
// How a control's top and bottom edges follow a change of its view's height:
// each edge moves by its fraction of the change (0 stays, 1 moves by all of it).

class CNSFlexVerticalConstraint {
public:
    CNSFlexVerticalConstraint(float top = 0.0f, float bottom = 0.0f) : m_fTop(top), m_fBottom(bottom) {}
    float GetTop() const { return m_fTop; }
    float GetBottom() const { return m_fBottom; }

private:
    float m_fTop;
    float m_fBottom;
};

inline const CNSFlexVerticalConstraint NSFlexVerticallyFixed(0.0f, 0.0f);
inline const CNSFlexVerticalConstraint NSFlexExpandDown(0.0f, 1.0f);
inline const CNSFlexVerticalConstraint NSFlexShiftDown(1.0f, 1.0f);
