#pragma once
// How a control's left and right edges follow a change of its view's width:
// each edge moves by its fraction of the change (0 stays, 1 moves by all of it).

class CNSFlexHorizontalConstraint {
public:
    CNSFlexHorizontalConstraint(float left = 0.0f, float right = 0.0f) : m_fLeft(left), m_fRight(right) {}
    float GetLeft() const { return m_fLeft; }
    float GetRight() const { return m_fRight; }

private:
    float m_fLeft;
    float m_fRight;
};

inline const CNSFlexHorizontalConstraint NSFlexHorizontallyFixed(0.0f, 0.0f);
inline const CNSFlexHorizontalConstraint NSFlexExpandRight(0.0f, 1.0f);
inline const CNSFlexHorizontalConstraint NSFlexShiftRight(1.0f, 1.0f);
