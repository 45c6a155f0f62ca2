/*
 * Sends one trigger to each listed animator, skipping empty references.
 */
#include "abilities/AnimateBoostBooton.h"

#include "platform/anim/Animator.h"

void AnimateBoostBooton::Play() {
    for (const Ref<Animator>& animator : animators)
        if (animator) animator->SetTrigger("Play");
}
